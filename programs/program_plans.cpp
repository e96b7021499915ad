#include "program_plans.h"

#include <stddef.h>

const ProgramPlan ProgramPlans[] = {
#include "program_plan_rows.h"
};

const int ProgramPlanCount = sizeof ProgramPlans / sizeof ProgramPlans[0];

const ProgramPlan *FindProgramPlan(int number) {
    for (int i = 0; i < ProgramPlanCount; ++i)
        if (ProgramPlans[i].number == number) return &ProgramPlans[i];
    return NULL;
}
