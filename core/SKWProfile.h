#pragma once

#include "core/AxisCommon.h"
#include "core/KeyedList.h"
#include "core/Log.h"
#include "platform/Result.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

enum class TCurveType { ctDxWare, ctDevice };

// One axis curve: shaping settings and 21 control points (data only).
struct TCurve {
  static constexpr int PointCount = 21;
  using TJoyCurveControlPoints = std::array<float, PointCount>;

  TCurve() { ControlPoints.fill(1.0f); }
  TCurve(QString AAxis, QString ADigital_Char_Pos, QString ADigital_Char_Neg, bool AInvert, bool AEnabled, bool ADigital,
         int ADeadZone, int ATrim, TCurveAlignment AAlignment);
  // Copies every field, the axis name included.
  void CopyTo(TCurve& ADest) const { ADest = *this; }
  bool operator==(const TCurve&) const = default;

  QString Axis;  // "TX", "TY", "TZ", "RX", "RY", "RZ", "Slider", "Dial", "Wheel"
  bool Invert = false;
  bool Enabled = true;
  int DeadZone = 0;
  int Trim = 0;
  TJoyCurveControlPoints ControlPoints;
  bool Digital = false;
  QString Digital_Char_Pos;
  QString Digital_Char_Neg;
  TCurveAlignment Alignment = TCurveAlignment::caCenter;
};

struct TCurveGroup {
  // A group with no curves.
  explicit TCurveGroup(QString AName) : Name(std::move(AName)) {}
  // The six 3D mouse axes (centred); a device group adds Slider, Dial, Wheel (right-aligned).
  TCurveGroup(QString AName, TCurveType AType);
  // One centred curve per item whose SourceID is an axis, in list order.
  TCurveGroup(QString AName, const std::vector<TExistingAxisItem>& AList);
  bool operator==(const TCurveGroup&) const = default;

  QString Name;
  TKeyedList<TCurve> Curves;  // keyed by axis name
};

struct TCurveGroups {
  void Clear() { List.Clear(); }
  void Delete(int AIndex);
  void Rename(int AIndex, const QString& ANewName);
  // Appends a new group ANewName made by type (ctDxWare) or from AList
  // (ctDevice); with ACopyFromIndex >= 0 its curves take the settings of the
  // curves of that group at the same positions, where both have one.
  void Duplicate(const QString& ANewName, int ACopyFromIndex, TCurveType AType, const std::vector<TExistingAxisItem>& AList);
  bool operator==(const TCurveGroups& AOther) const { return List == AOther.List; }

  TKeyedList<TCurveGroup> List;
  int CurrentIndex = 0;  // not saved
};

struct TTrigger {
  bool operator==(const TTrigger&) const = default;
  bool Enabled = false;
  QString Source;
  QString Data;
};

struct TScriptItem {
  bool operator==(const TScriptItem&) const = default;
  bool Enabled = false;
  QString Command;  // one script line, fields separated by #1
};

struct TTriggers {
  void Clear() { List.Clear(); }
  bool operator==(const TTriggers& AOther) const { return List == AOther.List; }
  TKeyedList<TTrigger> List;
};

struct TScript {
  void Clear() { List.Clear(); }
  // The commands of all lines, or of the enabled ones, in script order.
  void GetCommandList(bool AEnabledOnly, QStringList& ACommandList) const;
  bool operator==(const TScript& AOther) const { return List == AOther.List; }
  TKeyedList<TScriptItem> List;
};

struct TMacro {
  bool operator==(const TMacro&) const = default;
  QString Name;
  bool Enabled = false;
  TTriggers Triggers;
  TScript Script;
};

struct TMacros {
  void Clear() { List.Clear(); }
  void Delete(int AIndex);
  void Rename(int AIndex, const QString& ANewName);
  // Appends a deep copy of macro ACopyFromIndex named ANewName.
  void Duplicate(const QString& ANewName, int ACopyFromIndex);
  bool operator==(const TMacros& AOther) const { return List == AOther.List; }
  TKeyedList<TMacro> List;
};

struct TInputDevice {
  bool operator==(const TInputDevice&) const = default;
  QString Name;
  TCurveGroups CurveGroups;  // curve type ctDevice
  int SmoothingDepth = 2;
  bool Smoothing = false;
  bool ShowAxisValues = false;
};

struct TDevices {
  bool operator==(const TDevices& AOther) const { return List == AOther.List; }
  TSortedKeyedList<TInputDevice> List;  // names unique regardless of case
};

struct TTriggerSummaryItem {
  QString Source;
  QString Macro;
  QString Data;
  int MacroIndex = 0;
  bool operator==(const TTriggerSummaryItem&) const = default;
};

// By output button or hat number: "Macros: [A][B]...", the macros whose script
// lines press it, in script order; numbers no line presses are absent.
struct TOutputUsers {
  QHash<int, QString> Buttons, Hats;
};

// One profile: macros, devices, curve groups, output mapping, target and notes.
// Main thread only.
class TSKWProfile {
public:
  TSKWProfile(QString AName, bool ADxWareAsDefault);

  // Writes FullPath through a new file renamed over the old one, so a failure
  // at any moment leaves the previous file whole.
  TResult<bool> Save() const;
  // Reads FullPath into this new, empty profile. A failure is logged and
  // returned, its message naming the file: ecNotFound when there is no file,
  // ecIo when it could not be read, ecFormat when its content could not. What
  // was read up to the failure stays.
  TResult<bool> Load();

  int AddMacro(const QString& AName, bool AEnabled);
  void AddTrigger(int AMacroIndex, const QString& ASource, const QString& AData, bool AEnabled);
  void EditTrigger(int AMacroIndex, int ATriggerIndex, const QString& ASource, const QString& AData, bool AEnabled);
  void DeleteTrigger(int AMacroIndex, int ATriggerIndex);
  void AddScriptItem(int AMacroIndex, int AScriptIndex, const QString& ACommand, bool AEnabled);
  void EditScriptItem(int AMacroIndex, int AScriptIndex, const QString& ACommand, bool AEnabled);
  void DeleteScriptItem(int AMacroIndex, int AScriptIndex);

  // ASource and AData lower case. The last enabled macro with an enabled
  // matching trigger wins; the outputs are untouched when none matches.
  bool FindMacroByTrigger(const QString& ASource, const QString& AData, int& AMacroIndex, QString& AMacroName) const;
  // For every output button and hat, "Macros: [A][B]..." naming each script
  // line that presses it, in one pass over the scripts.
  TOutputUsers MacrosUsingOutputs() const;
  void GetVoiceTriggers(QStringList& AList, const QString& APrefix) const;
  void PopulateTriggerSummary();

  int AddDevice(const QString& AName);
  void RemoveDevice(const QString& AName);
  // Copies the bindings of a working copy into OutputAxisGroup.
  void ApplyOutputAxisGroup(const TDeviceAxisGroup& AAxisGroup);
  // "[DxWare]." + group and "[" + device + "]." + group, sorted, no repeats.
  QStringList AllCurveGroups() const;

  // Equal content (FullPath, Log and the derived lists aside).
  bool SameContent(const TSKWProfile& AOther) const;

  QString Name;
  QString TargetApp;
  int TargetDelay = 20;
  QString Version = QStringLiteral("2");
  QString FullPath;
  TMacros Macros;
  TKeyedList<TTriggerSummaryItem> TriggerSummary;
  TCurveGroups CurveGroups;
  bwkOnProfileLogEvent Log;
  QStringList Notes;
  TDevices Devices;
  TDeviceAxisGroup OutputAxisGroup;
  bool DxWareAsDefault = false;

  // Binds output axes Tx..Rz to the 3D mouse axes of the same name.
  void BindOutputAxesToDxWare();
};
