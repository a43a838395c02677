// Auxiliary file routines: the extent and value range of a data file, a grid
// read in one of four quarter-turn orientations with its mask, the n-th data
// line of a file, the working folder named in "tmp.dat", a test whether a file
// holds anything, deleting a file, copying a text file without its comments,
// and stepping back over lines of an open file.
//
// Every routine that opens a file takes a free unit and closes it before it
// returns. Files written (REMCOM, REMCOM2) go through the replacing writer:
// the old file stays whole unless the new one was written completely.
//
// Record formats: "*" in the first position means free format (numbers
// separated by blanks or commas, a record going on to the next line when it
// holds too few); otherwise a format such as "(10f8.2)" read with the
// record reader of flib/editfmt.h. Lines are read whole, however long.
//
// Status texts: empty on success, otherwise an "x" message (the routine's
// name and the fault); the outputs then hold what the routine says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "flib/ns.h"

FLIB_NS_BEGIN

// FILECHAR: skips the leading "!" lines and scans the rest.
// Triples mode (FMT starts with "i-j-val"): every line holds i, j and a value;
// I0 = min(i) - 1, J0 = min(j) - 1, NCOL = max(i) - I0, NROW = max(j) - J0.
// Table mode: NCOL = the number of items of the first data line, NROW the
// number of records of NCOL values (free format or FMT) to the end; I0 = J0 =
// 0. VMIN and VMAX are the smallest and largest value. A record that fails to
// read still counts, with the values read before the fault.
// A file of "!" lines only gives "xFILECHAR: no data in file!" (outputs: I0 =
// J0 = NCOL = NROW = 0, VMIN = 1e30, VMAX = -1e30), and so does a file that
// cannot be read, with its own text.
std::string FILECHAR(std::string_view file, std::string_view fmt, int32_t& i0, int32_t& j0, int32_t& ncol,
                     int32_t& nrow, double& vmin, double& vmax);

// GETMAT2: a grid of NROW records of NCOL values, turned by a quarter turn Q
// (1..4) from ANGLE (reduced to 0..360 degrees; 0 up to 90 is Q = 1, ...).
// Value c of record r goes to
//   Q=1: F(c, r)              NX=NCOL NY=NROW DX=CELL DY=1
//   Q=2: F(r, NCOL+1-c)       NX=NROW NY=NCOL DX=1    DY=CELL
//   Q=3: F(NCOL+1-c, NROW+1-r) as Q=1
//   Q=4: F(NROW+1-r, c)        as Q=2
// F and OUTSIDE are column-major with leading dimension LDIM (F(i, j) is
// f[(j-1)*LDIM + i-1]); OUTSIDE holds logicals (-1 true, 0 false), first set
// false over LDIM x LDIM cells, then read from OUTFIL (when not blank; one
// T/F character per cell, format "(LDIMl1)"), placed by the same table.
// Nothing is written outside the spans or outside LDIM rows: such cells are
// skipped and reported. A non-finite ANGLE is refused before anything is
// read.
//
// Where the builds differ: GETMAT2 has its own argument list in each build
// (the later one adds the offsets IOFF, JOFF of the triples mode and orders
// the arguments differently).
#if FLIB_LATE
// Later build: the file's leading "!" lines are skipped (a file of comment
// lines only: "xgetmat2: no data in filen!", or "... outfil!" for the mask);
// in triples mode ("i-j-val") each line sets cell (i - IOFF, j - JOFF) of the
// NCOL x NROW grid, the others are 0; triples outside it are skipped and
// reported. The grid must fit F (NCOL * NROW <= f.size()).
std::string GETMAT2(std::string_view filen, std::string_view outfil, std::string_view fmt, int32_t ncol,
                    int32_t nrow, int32_t ldim, int32_t ioff, int32_t joff, float angle, float cell, int32_t& nx,
                    int32_t& ny, float& dx, float& dy, std::span<float> f, std::span<int32_t> outside);
#else
// Earlier build: FILEN is read from its first line, no comment skipping.
std::string GETMAT2(std::string_view filen, std::string_view outfil, std::string_view fmt, float angle,
                    int32_t ncol, int32_t nrow, float cell, int32_t ldim, std::span<float> f,
                    std::span<int32_t> outside, int32_t& nx, int32_t& ny, float& dx, float& dy);
#endif

// GET1LINE: the N-th line (N < 1 as 1) whose first character is not the
// first character of COM. When the file ends sooner, line holds the last line
// read (unchanged when there was none). A file that cannot be read gives an
// "x" message and leaves line alone.
std::string GET1LINE(int32_t n, std::string_view file, std::string_view com, std::string& line);

// GETXTMP: the folder named by the first line of "tmp.dat" in the current
// folder, else of "/tmp.dat", ending with a separator; blank-padded to len
// characters. Blank when neither file exists, the file is empty, or the
// folder with its separator does not fit len characters.
std::string GETXTMP(std::size_t len);

// NONEMPFI: false for a blank name, a name that is not an existing file, or a
// file that ends at once; true otherwise (also when it cannot be read).
bool NONEMPFI(std::string_view file);

// DELFILE: closes every unit connected to the file and removes the file.
// Never removes a folder; a name that is not there is no error.
void DELFILE(std::string_view file);

// REMCOM: copies FILE1 into FILE2 (created or replaced; FILE2 may be FILE1)
// without the lines whose first character is the first character of COM;
// the other lines whole, without trailing blanks.
std::string REMCOM(std::string_view file1, std::string_view file2, std::string_view com);

// REMCOM2: as REMCOM, but each line is cut before the first occurrence of the
// comment character: a line without it is written without trailing blanks, a
// line that starts with it is dropped, any other is written up to the
// character before it, blanks included. Returns the number of lines
// written (0 when FILE2 could not be written; errmsg then says why, else it
// is emptied).
int32_t REMCOM2(std::string_view file1, std::string_view file2, std::string_view com, std::string& errmsg);

// BACKLINE: steps the open unit back by N lines (nothing for N <= 0; no
// further than the start of the file).
void BACKLINE(int32_t iunit, int32_t n);

FLIB_NS_END
