/*
 * Exports of a ship calculation library "ZETLibShip.dll".
 *
 * Every ship has its own library. The analyser loads it at run time from the
 * vessel's data folder and looks each export up by its exact name just before
 * calling it, so the names below must be exported unmangled (C linkage,
 * default visibility) and with the C calling convention. On this platform the
 * library is an ELF shared object that keeps the file name "ZETLibShip.dll".
 *
 * The library keeps the plant's values in arrays named by one upper-case
 * letter and addressed by an integer index; the analyser exchanges double
 * precision values with them in the library's own units.
 *
 * Order of calls the analyser relies on:
 *   InitiateArrays();
 *   PutAValueIntoArray(...) for every input value and system constant;
 *   ZETCalcs(); BoilerCalc(); SteamPlantCalc();
 *   any number of ReturnAValueFromArray(...), valid until the next
 *   InitiateArrays().
 * Check codes read back as doubles: 0 OK, 1 Not OK, 2 Low, 3 High, 4 N/A.
 * The long-term trend reads array 'R'.
 *
 * Everything is called on the analyser's user-interface thread.
 */
#ifndef ZET_CALCLIB_ZETLIBSHIP_H
#define ZET_CALCLIB_ZETLIBSHIP_H

#include <stdint.h>

#if defined(__GNUC__)
#define ZETLIB_EXPORT __attribute__((visibility("default")))
#else
#define ZETLIB_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Clears every array. */
ZETLIB_EXPORT void InitiateArrays(void);

/* Stores value at (array, index). Unknown letters or indexes are ignored. */
ZETLIB_EXPORT void PutAValueIntoArray(char array, int32_t index, double value);

/* The value at (array, index); 0 for unknown letters or indexes. */
ZETLIB_EXPORT double ReturnAValueFromArray(char array, int32_t index);

/* The three calculation steps, called in this order after the inputs. */
ZETLIB_EXPORT void ZETCalcs(void);
ZETLIB_EXPORT void BoilerCalc(void);
ZETLIB_EXPORT void SteamPlantCalc(void);

/* Shows the library's own view of its arrays (a modal window). */
ZETLIB_EXPORT void ShowArrays(void);

/*
 * Reference curves: any number of exports whose names begin with "REF_",
 * each of this shape. X is the abscissa, Y receives the curve's value at X.
 * Both are in the units of the XY plot that names the curve.
 *
 *   ZETLIB_EXPORT void REF_Something(double X, double *Y);
 */

/* Pointer types the analyser binds the exports to. */
typedef void (*ZETLib_InitiateArrays)(void);
typedef void (*ZETLib_PutAValueIntoArray)(char array, int32_t index, double value);
typedef double (*ZETLib_ReturnAValueFromArray)(char array, int32_t index);
typedef void (*ZETLib_Calculation)(void);
typedef void (*ZETLib_ShowArrays)(void);
typedef void (*ZETLib_ReferenceCurve)(double X, double *Y);

#ifdef __cplusplus
}
#endif

#endif
