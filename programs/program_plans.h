/* The table of programs as plans: for every row of programs.tsv, the
   program's number, class and the plan of its page, without the drawing,
   for tools that compute what a page asks for. */
#pragma once

#include "page_plans.h"

typedef struct ProgramPlan {
    int number;            /* 1 for Sizeprobe1 ... */
    const char *className; /* the executable's name */
    const char *pageName;  /* the page procedure's name, as the table gives it */
    PageKind page;
    const SweepPageSettings *sweep; /* the sweep pages' settings; NULL for other pages */
} ProgramPlan;

extern const ProgramPlan ProgramPlans[];
extern const int ProgramPlanCount;

/* The plan of program `number`, or NULL when the table has no such row. */
const ProgramPlan *FindProgramPlan(int number);
