#pragma once
// The base of every object-position record (measurement, central-meridian
// timing, selection, positional average): the virtual operations through
// which files, lists, exports, charts and repair tools handle any kind, the
// region tables of Jupiter and Saturn as the records use them, and the
// plausibility tests from which each kind builds its validity checks.

#include "base/string_id.h"
#include "records/object_position_types.h"
#include "records/record_io.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

class TClassVisibilityColumnsAbstract;
class TClassObjectPositionModification;

// One cell of a list, printout or export row: 32 characters at most.
using TRecordStringItem = TWideArray<33>;
TRecordStringItem NewRecordStringItem(const QString& text);
// A number cell: dBASE exports always take a decimal point, the rest the user's separator.
QString ExportNumberText(const QString& text, TExportType exportType);

// What the record texts need of the program's settings: the date and UT texts
// of a Julian date in the user's format; for drift lines also the language
// texts, the date with decimal day, the body whose settings apply (the
// record's own when unknown) and whether its drifts are shown per 30 days.
struct TRecordTextContext {
  std::function<QString(double jd)> dateText;
  std::function<QString(double jd)> utText;
  std::function<QString(TStringID id)> text;
  std::function<QString(double jd)> fullDateAndDecimalDayText;
  TPlanet currentPlanet = _Unknown;
  bool driftPerMonth = false;
};

// The object filter of a selection, prepared by the selection tool: ten
// entries of five criteria (1..3 object-code substrings, 4 region-code
// substring, 5 the object identifier). The match flags are written back.
struct TRecordFilterCriterion {
  bool mUse = false;
  int mStart = 1;  // 1-based
  int mCount = 0;
  QString mText;
  bool mMatch = false;
};
struct TRecordObjectFilter {
  std::array<bool, 10> mEntryUsed{};
  std::array<std::array<TRecordFilterCriterion, 5>, 10> mEntries{};
  bool mWithMoonsAndShadows = false;
  bool mWithBeltsAndZones = false;
  QString mMeasurerCode;
};
struct TRecordChannelFilter {
  bool mSelectAllListElemnts = true;
  struct Element {
    bool mUse = false;
    QString mChannel;
  };
  std::vector<Element> mChannelList;
};

class TClassObjectPositionAbstract {
 public:
  explicit TClassObjectPositionAbstract(TPlanet planet) : mPlanet(planet) {}
  virtual ~TClassObjectPositionAbstract() = default;

  TPlanet GetPlanet() const { return mPlanet; }

  virtual TObservingPlace GetObservingPlace() const { return _PlanetEarth; }
  // A text field of the record as read was longer than its room and was cut.
  virtual bool HadClampedText() const { return false; }
  // The base copies only the body and reports false; every kind copies its
  // record after it, and copies nothing for a record of another kind.
  virtual bool CopyData(const TClassObjectPositionAbstract& fromObjectPosition);
  virtual std::unique_ptr<TClassObjectPositionAbstract> GetClone() const = 0;
  virtual double GetJulianDate() const = 0;
  virtual bool SetJulianDate(double jd) = 0;
  virtual TObjectDataType GetObjectDataType() const = 0;
  virtual QString GetObjectCode() const = 0;
  // The object code's stored bytes (Windows-1252) where the record keeps
  // them as they are; false otherwise. Filters over many records look at
  // them without making a text.
  virtual bool GetObjectCodeBytes(std::string_view& bytes) const {
    (void)bytes;
    return false;
  }
  virtual QString GetFormatedObjectCode() const = 0;
  virtual QString GetRegionCode() const = 0;
  virtual int GetSystem() const = 0;
  virtual double GetLongitudeInSystem(int system, bool useCorrections) const = 0;
  virtual bool SetLongitudeInSystem(int system, double longSy, bool useCorrections) = 0;
  virtual double GetLongitudeError() const = 0;
  virtual double GetLatitude() const = 0;
  virtual double GetLatitudeError() const = 0;
  virtual QString GetObjectID() const = 0;
  virtual QString GetMeasurerCode() const = 0;
  virtual QString GetColorChannel() const = 0;
  virtual QString GetObserverCode() const = 0;
  virtual bool RepairData(TObjectErrorCodes& fcs) = 0;
  virtual bool Test_JD_DateTime_Old(TObjectErrorCodes& fcs) const = 0;
  virtual bool IsEquallyOrSimilarly(const TClassObjectPositionAbstract& toObjectPosition, double dMinJd,
                                    double dMinLong, double dMinLat) const = 0;
  virtual bool IsEqually(const TClassObjectPositionAbstract& toObjectPosition, bool withDifTaliskor,
                         const TClassVisibilityColumnsAbstract* columsToCompare) const = 0;
  virtual bool IsValid(TObjectErrorCodes& fehlerCodes) const = 0;
  virtual bool IsValidWithoutVisibility(TObjectErrorCodes& fehlerCodes) const = 0;
  virtual QString GetProtocolLine(bool fullFormat) const = 0;
  virtual double GetSortingValue(TSortingCriterion criterion) const = 0;
  virtual double GetModifiedLongitude(const TClassObjectPositionModification& modData,
                                      const TRecordOrientationOffsets* offsetData,
                                      const TRecordChartShift& graData) const = 0;
  virtual double GetModifiedLatitude(const TRecordChartShift& graData,
                                     const TClassObjectPositionModification& modData) const = 0;
  virtual bool IsInModSystemLimits(const TClassObjectPositionModification& modData,
                                   const TRecordOrientationOffsets* offsetData,
                                   const TRecordChartShift& graData) const = 0;
  virtual bool IsInMeasurerCode(const TRecordObjectFilter& selObjects) const = 0;
  virtual bool HasOriginalLatitude() const = 0;
  // The cells of one list, printout or export row (none for a record that is
  // not of its kind's content); columns must be the column set of the record's
  // kind (its old-format flag is set from the record).
  virtual std::vector<TRecordStringItem> GetRecordStringList(int recordNumber, TExportType exportType,
                                                             TClassVisibilityColumnsAbstract& columns,
                                                             const TClassObjectPositionModification& ModData,
                                                             const TRecordOrientationOffsets* OfsData,
                                                             const TRecordChartShift* GraData,
                                                             const TRecordTextContext& config) const = 0;

  // --- Selection filters ---
  bool IsInObjectList(TRecordObjectFilter& selObjects) const;
  bool IsInChannelList(const TRecordChannelFilter& selChannels) const;

  // --- Region tables (Jupiter and Saturn) ---
  bool GetRegionFromLatitude(double latDeg, QString& region) const;
  bool GetLatitudeFromRegion(const QString& region, double& latDeg) const;
  int GetSystemFromRegion(const QString& region) const;
  int GetSystemFromLatitude(double Breite) const;
  bool GetRegionFromObjectCode(QString& region) const;
  bool IsAeuqivalentRegionCode(const QString& regionCodeFromLatitude, const QString& regionCodeFromObject) const;

  // --- Plausibility tests: each adds only its own members to fcs ---
  bool Test_System(int Syst, TObjectErrorCodes& fcs) const;
  bool Test_Objekt_Region_System_Ok(const QString& Obje, const QString& Regi, int Syst, TObjectErrorCodes& fcs) const;
  bool Test_Region_Breitenlage_Ok(const QString& Regi, double Breite, TObjectErrorCodes& fcs) const;
  static bool Test_Orie_gut(const QString& orieString, TObjectErrorCodes& fcs);
  static bool Test_Verg_gut(const QString& verg, TObjectErrorCodes& fcs);
  static bool Test_Instr_gut(const QString& inst, TObjectErrorCodes& fcs);
  static bool Test_ASCII(const QString& asciiStr, TObjectErrorCodes& fcs);
  bool Test_JD(TObjectErrorCodes& fcs) const;
  static bool Test_Laenge(double lDeg, int syst, TObjectErrorCodes& fcs);
  static bool Test_LaengenFehler(double lfDeg, TObjectErrorCodes& fcs);
  static bool Test_Breite(double bDeg, TObjectErrorCodes& fcs);
  static bool Test_BreitenFehler(double bfDeg, TObjectErrorCodes& fcs);
  // Ephemeris tests (one ephemeris of the body per call).
  bool Test_JD_Laenge_Phase(double l1Deg, double l2Deg, double l3Deg, double phaseDeg, TObjectErrorCodes& fcs) const;
  bool Test_Visible(double l0Deg, double bDeg, int system, TObjectErrorCodes& fcs) const;
  bool Test_Visible(double l01Deg, double l02Deg, double l03Deg, double bDeg, double phaseDeg,
                    TObjectErrorCodes& fcs) const;

  // The common sort keys of the text fields.
  static double ObjectCodeSortValue(const QString& objectCode);

 protected:
  // A latitude that rounds to kNoLatitude.
  static bool IsNoLatitude(double latDeg);
  int NumberOfSystems() const;
  // The longitude cells of a list line: each shown system (the fourth is the
  // record's own), or the one modified longitude; then the error and, when
  // unmodified, the system. True when the longitude was modified.
  // The cells every list line begins with: the record number, then as far as
  // shown the object code, region, object ID and description (neither in old
  // records), and date and UT.
  template <class V>
  void AddHeadCells(int recordNumber, const V& v, bool old, const QString& description, double julianDate,
                    const TRecordTextContext& config, const std::function<void(const QString&)>& add) const {
    AddHeadCells(recordNumber, v.mViewObjectCode, v.mViewRegionCode, v.mViewObjectId_ANSI && !old,
                 v.mViewObjectDscr_ANSI && !old, v.mViewDateUT, description, julianDate, config, add);
  }
  void AddHeadCells(int recordNumber, bool viewCode, bool viewRegion, bool viewId, bool viewDescription,
                    bool viewDateUT, const QString& description, double julianDate, const TRecordTextContext& config,
                    const std::function<void(const QString&)>& add) const;
  bool AddLongitudeCells(TObjectDataType dataType, const std::array<bool, 4>& viewLong, bool viewErr, bool viewSystem,
                         int system, double errLong, const TClassObjectPositionModification& modData,
                         const TRecordOrientationOffsets* ofsData, const TRecordChartShift* graData,
                         const std::function<void(const QString&)>& add,
                         const std::function<QString(const QString&)>& num) const;

  TPlanet mPlanet;
};
