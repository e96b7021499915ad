/* What each page asks for, stated once: its sizes, widths, scales, line
   texts and mapping. The pages draw from these records and the tools that
   compute what a page should show read the same ones, so a change here
   reaches both. Plain data: no drawing, nothing beyond the base types. */
#pragma once

#include <windows.h>

/* The kinds of page a program can show; the table of programs names one a
   program (its page procedure's name with "Kind" after it). */
typedef enum PageKind { SweepPageKind, GridPageKind, WidthPageKind, WorldScalePageKind } PageKind;

/* The point-size sweep: one line a size from firstSize to lastSize. What
   tells the sweep programs apart is their SweepPageSettings. */
typedef struct SweepPagePlan {
    LONG firstSize, lastSize; /* tenths of a point, a line each tenth */
} SweepPagePlan;

typedef struct SweepPageSettings {
    /* 0: the context's own units, first line at the top edge. Otherwise the
       mapping mode to set (a metric one), with logical (0, 0) at the
       bottom-left corner of the area and each line's cell standing on its y
       (lines run upward). */
    int mapMode;
    BOOL useLogicalResolution; /* passed to CreateDeciPointFont */
    const char *lineFormat;    /* three %d: points, tenths, reported height */
    const char *description;   /* what the page tests, a few words */
    const char *unitName;      /* the page's logical units, short */
} SweepPageSettings;

/* The baseline grid: lineCount lines of one font, spaced by the height the
   context reports for it, under ruleCount rules ruleSpacing units apart,
   in units of 1/unitsPerInch of a logical inch, y upward from the bottom. */
typedef struct GridPagePlan {
    LONG size; /* tenths of a point */
    int unitsPerInch;
    int lineCount;
    const char *lineFormat; /* one %d: the line's number from 0 */
    int ruleCount, ruleSpacing, ruleLength;
    const char *description, *unitName;
} GridPagePlan;

/* The widths: one line a width of one height, each stating both. */
typedef struct WidthPagePlan {
    LONG height;        /* tenths of a point */
    const LONG *widths; /* tenths of a point; 0 is the natural width */
    int widthCount;
    const char *lineFormat; /* four %d: height points and tenths, width points and tenths */
    const char *description, *unitName;
} WidthPagePlan;

/* The world scales: one request drawn under the scales firstScale to
   lastScale, sized with the transform set aside; each line half its stated
   height below the last. */
typedef struct WorldScalePagePlan {
    LONG size; /* tenths of a point */
    int firstScale, lastScale;
    const char *lineFormat; /* three %d: points, scale, reported height */
    const char *description, *unitName;
} WorldScalePagePlan;

extern const SweepPagePlan SweepPage_Plan;
extern const GridPagePlan GridPage_Plan;
extern const WidthPagePlan WidthPage_Plan;
extern const WorldScalePagePlan WorldScalePage_Plan;

/* The sweep settings the table of programs names. */
extern const SweepPageSettings DeviceUnitsSweep;
extern const SweepPageSettings LogicalTwipsSweep;
extern const SweepPageSettings PhysicalTwipsSweep;
