// The computation store: binds dravlin and plimsek, owns every series that
// crosses the library boundary (room for MaxYears years), holds the current
// project's site, soil and file settings and the parameter list of the last
// project read, and wraps each engine call.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "dravlin.h"  // the engine's calendar (the exports are bound at run time)
#include "records.h"

class THydrology {
public:
  static constexpr int MaxYears = 1001;
  static constexpr int DaysPerYear = DRAVLIN_DAYS_PER_YEAR;
  static constexpr int MonthsPerYear = DRAVLIN_MONTHS_PER_YEAR;
  static constexpr int TextLen = BRISKO_TEXTLEN;  // file-name and message buffers of the engine

  // Loads libDir + "libdravlin.so" and libDir + "libplimsek.so" (libDir is an
  // absolute folder ending in "/") and binds their exports. Throws
  // EBriskoError with the first binding message that applies.
  explicit THydrology(const std::string& libDir);
  THydrology(const THydrology&) = delete;
  THydrology& operator=(const THydrology&) = delete;

  // Reads a project through READMET into List and the settings below.
  void ReadInputFile(const std::string& fileName);
  // Builds the daily weather of NYears years through GETMET.
  void ReadMeteo();
  // Runs the yearly hydrology, the means, the daily surplus, PAR and the season.
  void RunHydrology();
  // Water contents at saturation, field capacity, wilting point and -1 bar
  // from BulkDens, Clay, Sand and OrgC (stores Silt).
  void ComputeWaterContents();
  // Bulk density (g/cm3) by pedotransfer function 1..5 (stores Silt).
  float ComputeBulkDensity(int32_t function);

  // Value of key name in List: read is true when an engine or accessor read
  // it; value is its first 63 characters (trailing blanks included).
  void GetKeywordValue(const std::string& name, bool& read, std::string& value) const;
  // Whole value text of key name (the list's field of 256 characters,
  // trailing blanks removed; a longer value in the project file is held cut
  // to it by the engine's reader); read as above. Empty when the key is
  // absent.
  void GetKeywordText(const std::string& name, bool& read, std::string& value) const;
  // Number of entries of List with default flag 0 whose key is one of names.
  int CountKnownKeywords(int n, const std::string* names) const;

  // ---- series (valid for the first NDays / NMonths / NYears values) ----
  int32_t NDays = 0;    // 365 * years, set by ReadMeteo
  int32_t NMonths = 0;  // 12 * years, set by ReadMeteo
  std::array<int32_t, 3> IRESV{1, 1, 1};  // temperature, precipitation, sunshine: 0 daily, 1 monthly

  std::vector<float> TEMPD, PRECD, PSUND, SURPD /* PSD + QICKD */, QICKD, THETAD, RFMID, RFNID,
      RFDED, PETD, AETD, PSD, PARD, ENED;   // 365 * MaxYears each
  std::vector<float> RFMIRM;                // 12 * MaxYears
  std::vector<float> SUNUPV;                // 365 day lengths (h)
  std::vector<float> PSAV, QFAV, PRECAV, THETAV, AETAV, PETAV, RFMIAV, RFNIAV, RFMIRAV, RFDEAV,
      TEMPAV, PARAV;                        // MaxYears each
  std::vector<int32_t> LSEASONV;            // MaxYears

  // ---- means over the years (values above BRISKO_MISSING_VALUE only) ----
  float MeanPercol = 0, MeanPET = 0, MeanAET = 0, MeanTheta = 0, MeanRFMI = 0, MeanRFNI = 0,
        MeanRFDE = 0, MeanRFMIR = 0, MeanTemp = 0, MeanPrec = 0, MeanQF = 0, MeanPS = 0,
        MeanPAR = 0, MeanSeason = 0;

  // ---- site, soil and files of the current project ----
  float Longitude = 0, Latitude = 0, Albedo = 0;
  float Thickness = 1.0f;  // root-zone thickness factor
  float ThetaWP = 0, ThetaFC = 0, ThetaSat = 0, Theta1bar = 0;  // m3/m3
  float Clay = 0, Sand = 0, OrgC = 0, Silt = 0;                 // percent
  float BulkDens = 0;                                           // g/cm3
  int32_t NYears = 0;                                           // MetYears
  float CompThetaSat = 0, CompThetaFC = 0, CompThetaWP = 0, CompTheta1bar = 0;

  // NUL-terminated file names as passed to GETMET.
  char MetFile[TextLen] = {};
  char TempFile[TextLen] = {};
  char PrecFile[TextLen] = {};
  char SunFile[TextLen] = {};

  // Parameter list of the last project read.
  const FILLIST& List() const { return *list_; }

  // Sets one of the file-name fields above; names of TextLen bytes or more
  // do not fit and are refused with EBriskoError (FileNameTooLong: key names
  // the value, folder is the folder put in front of the name, if any).
  static void SetFileField(char (&field)[TextLen], const std::string& name, std::string_view key = "File name",
                           std::string_view folder = {});

private:
  void CheckYears() const;
  // READMET's message msg of a file name of the project that, joined to the
  // project's folder, does not fit its fields quotes the name cut to the
  // message's room: throws the whole story (FileNameTooLong) instead. Other
  // messages are left to the caller.
  void ExplainLongName(const char (&msg)[TextLen], const std::string& fileName, const char (&outFile)[TextLen]) const;

  std::unique_ptr<FILLIST> list_;
  struct Entries;
  std::shared_ptr<Entries> lib_;
};
