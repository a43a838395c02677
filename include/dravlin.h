/* Exports of dravlin: the meteorology-to-hydrology engine. Every argument is
 * passed by address; the caller owns every array and buffer. Series hold 365
 * daily values a year (no leap days), one year after another. */
#ifndef BRISKO_DRAVLIN_H
#define BRISKO_DRAVLIN_H
#include "brisko_api.h"
#include "records.h"

/* --- Project file, meteorological data, monthly-to-daily conversion --- */

/* READMET: reads the project file par->FILE (PROG and FILE set by the caller)
 * into the caller's record through FIL2LIST and checks its keywords. Text
 * buffers are 128 bytes (outflag: 2), caller-owned; texts come back
 * blank-padded to 127 characters and a NUL. Out: climate-normals file, output
 * file (in: the caller's name; out: resolved), its flag, site text, longitude,
 * latitude (degrees), first year, number of years, iresv[3] (1 monthly, other
 * daily), the three data source texts, then albedo, water contents at
 * saturation, field capacity, wilting point, -1 bar, clay, silt (computed),
 * sand, organic carbon, modbulk, bulk density (all in/out: kept when the key
 * is absent) and the growing-season limit. msg: blank on success, else "x...". */
BRISKO_API void READMET(FILLIST* par, char* defmetfile, char* outfile, char* outflag,
                        char* siteinfo, float* longitude, float* latitude,
                        int32_t* begyear, int32_t* metyears, int32_t* iresv,
                        char* tempfile, char* precfile, char* sunfile, float* albedo,
                        float* thetasat, float* thetafc, float* thetawp, float* theta1bar,
                        float* clay, float* silt, float* sand, float* orgc,
                        int32_t* modbulk, float* bulkdens, float* gddlim, char* msg);

/* GETMET: daily weather for ny years. nchar is the length of the five text
 * buffers (NUL-terminated texts in: climate-normals file, temperature,
 * precipitation and sunshine source texts "file;column", sunshine with an
 * optional unit flag "/h" or "/E" after the file part; a blank source text
 * takes the variable from the normals). iresv[3]: 1 monthly, other daily (not
 * changed). Out, 365*ny floats each, caller-owned: daily temperature (degC),
 * precipitation (mm/d), relative sunshine (%), global radiation (kJ/m2/d);
 * untouched on error. errmsg: blank on success, else "x...". */
BRISKO_API void GETMET(const int32_t* nchar, const char* defmetfile, const char* tempfile,
                       const char* precfile, const char* sunfile, const float* longitude,
                       const float* latitude, const int32_t* ny, const int32_t* iresv,
                       float* tempd, float* precd, float* psund, float* ened, char* errmsg);

/* PICKCLI: climate normals of the grid cell holding (longitude, latitude)
 * from the grid file named in the 128-byte buffer file (NUL-ended or
 * blank-padded). Out, 12 floats each, caller-owned: temperature (degC),
 * precipitation (mm), auxiliary group, wet days, relative sunshine (%).
 * istat: 0 found, 1 no record for the cell, -1 no data or unreadable file. */
BRISKO_API void PICKCLI(const char* file, const float* longitude, const float* latitude,
                        float* tempm, float* precm, float* auxm, float* wetm, float* sunm,
                        int32_t* istat);

/* MAKDAILY: monthly to daily series for ny years. jres[3] per temperature,
 * precipitation, sunshine: 1 = the input holds 12*ny monthly values, other =
 * 365*ny daily values copied through. wetdv: 12*ny wet days per month. Out,
 * 365*ny floats each, caller-owned: tempd, precd, psund. Reseeds the random
 * generator with 13,13 on every call, so results are reproducible. */
BRISKO_API void MAKDAILY(const int32_t* ny, const int32_t* jres, const float* tempv,
                         const float* precv, const float* wetdv, const float* psunv,
                         float* tempd, float* precd, float* psund);

/* --- Solar geometry, radiation and PAR ---
 * Latitude in degrees (positive north), day number 1..365, ny = number of
 * years; daily series hold 365*ny floats. At latitude +-90 the sun stays up
 * when the declination has the latitude's sign and stays down otherwise. */

/* SOLCONST: day number d in; returns the irradiance outside the atmosphere
 * on day d, W/m2. */
BRISKO_API float SOLCONST(const int32_t* d);

/* SUNDOWN: latitude and day number in; *h out = hours from sunrise to solar
 * noon (0 when the sun does not rise, 12 when it does not set). */
BRISKO_API void SUNDOWN(const float* latitude, const int32_t* d, float* h);

/* TOPENE: latitude in; etopd[365] out (caller-owned) = daily extraterrestrial
 * radiation, Wh/m2 per day (0 on days without sunrise). */
BRISKO_API void TOPENE(const float* latitude, float* etopd);

/* GRNDENE: latitude, ny, psund[365*ny] (relative sunshine, %) in;
 * ened[365*ny] out (caller-owned) = daily global radiation, kJ/m2 per day.
 * ny <= 0 writes nothing. */
BRISKO_API void GRNDENE(const float* latitude, const int32_t* ny, const float* psund,
                        float* ened);

/* GRNDSUN: latitude, ny, ened[365*ny] (kJ/m2 per day) in; psund[365*ny] out
 * (caller-owned) = relative sunshine 0..100 %. ny <= 0 writes nothing. */
BRISKO_API void GRNDSUN(const float* latitude, const int32_t* ny, const float* ened,
                        float* psund);

/* TOPPAR: latitude, ny, ened[365*ny] (kJ/m2 per day) in; out (caller-owned):
 * parav[ny] yearly PAR and pard[365*ny] daily PAR (umol/m2/s averaged over
 * the daylight hours), sunupv[365] day length in hours. ny <= 0 fills only
 * sunupv. */
BRISKO_API void TOPPAR(const float* latitude, const int32_t* ny, const float* ened,
                       float* parav, float* pard, float* sunupv);

/* --- Yearly hydrology driver --- */

/* DRAVLIN: in: ny; tempd (degC), precd (mm/d), psund (% of day length), each
 * 365*ny; latitude (deg); albedo (fraction); wilting point, field capacity,
 * saturation and -1 bar water contents (m3/m3 times the thickness factor).
 * Out (caller-owned): yearly [ny] tempav, precav, petav, aetav, psav
 * (percolation), qfav (quick flow), thetav, rfmiav, rfniav, rfdeav, rfmirav;
 * monthly [12*ny] rfmirm; daily [365*ny] petd, aetd, psd, qickd, thetad,
 * rfmid, rfnid, rfded. ny <= 0 writes nothing. No checks, no message. */
BRISKO_API void DRAVLIN(const int32_t* ny, const float* tempd, const float* precd,
                        const float* psund, const float* latitude, const float* albedo,
                        const float* thetawp, const float* thetafc, const float* thetasat,
                        const float* theta1bar, float* tempav, float* precav, float* petav,
                        float* aetav, float* psav, float* qfav, float* thetav, float* rfmiav,
                        float* rfniav, float* rfdeav, float* rfmirav, float* rfmirm,
                        float* petd, float* aetd, float* psd, float* qickd, float* thetad,
                        float* rfmid, float* rfnid, float* rfded);

/* SEASON: ny and tempd[365*ny] (degC) in; lseasonv[ny] out (caller-owned) =
 * number of days of each year warmer than 5.0 degC. */
BRISKO_API void SEASON(const int32_t* ny, const float* tempd, int32_t* lseasonv);

/* --- Soil hydraulic properties --- */

/* PEDO_RHO: option 1..5, organic carbon, clay, silt (%) in; returns bulk
 * density, g/cm3 (1.0 for any other option). Unguarded: oc < 0 gives NaN
 * with option 1; oc = 0 gives +inf and oc < 0 NaN with options 4 and 5;
 * option 3 divides by zero near oc = -15.6. */
BRISKO_API float PEDO_RHO(const int32_t* option, const float* oc, const float* clay,
                          const float* silt);

/* MUALVGEN: topsoil indicator t, bulk density d (g/cm3), organic matter om,
 * clay, silt (%), pressure head h (cm, sign ignored) in; *thetas, *theta out
 * = van Genuchten water content at saturation and at h (m3/m3). Unguarded:
 * d = 0 gives non-finite results (1/d, ln d), d < 0 NaN (ln d). */
BRISKO_API void MUALVGEN(const int32_t* t, const float* d, const float* om, const float* clay,
                         const float* silt, const float* h, float* thetas, float* theta);

/* SWHCAP: *readflag in/out (bit 0 set: read the table file on this call;
 * cleared to 0 after a complete read); file[128] NUL-terminated table file
 * name; code[2] soil class code; class number; clay, silt, organic carbon (%)
 * in. Out: *sat, *fc, *wp (written only when *ierr = 0); *ierr = 0 ok, 1 code
 * not in the table, -1 more than 160 rows, -2 file missing, unreadable, without
 * data or with a record that is not a code and four numbers, -3 class number
 * below 1. The table stays in the library between calls (a failed read
 * leaves none); the file is closed on every path. */
BRISKO_API void SWHCAP(int32_t* readflag, const char* file, const char* code,
                       const int32_t* classno, const float* clay, const float* silt,
                       const float* oc, float* sat, float* fc, float* wp, int32_t* ierr);

#endif
