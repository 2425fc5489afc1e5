#pragma once

#include "app/Components.h"
#include "app/ProfileOperations.h"
#include "core/ScriptCommand.h"

#include <QStringList>

// The macros and script lines of the current profile as the window, the
// TCP/IP server, voice setup commands and scripts change them: every change is
// saved at once and then told to the observers (a macro change to all of
// them, a script line change to the output mapping). Indices are positions in
// the macro list as sorted by name. Main thread only.
class TScriptOperations {
public:
  TScriptOperations(TProfileOperations& AProfiles, IProfileObservers& AObservers)
      : FProfiles(AProfiles), FObservers(AObservers) {}

  // Sorts the macros by name, ignoring letter case; the row of AName
  // (ignoring case), 0 when not found, -1 when there are no macros.
  int SortMacros(const QString& AName);

  TOutcome NewMacro(const QString& AName);
  void RenameMacro(int AIndex, const QString& ANewName);  // no clash check, as the user may want two
  TOutcome DuplicateMacro(int AIndex, const QString& ANewName);
  void DeleteMacro(int AIndex);
  void ToggleMacro(int AIndex);

  // The triggers of macro AMacroIndex. Adding appends an enabled trigger,
  // editing keeps its place and enables it; both and deleting save and tell
  // the observers the triggers changed (a voice trigger, or any deletion,
  // also re-applies voice). A toggle only saves.
  void AddTrigger(int AMacroIndex, const QString& ASource, const QString& AData);
  void EditTrigger(int AMacroIndex, int AIndex, const QString& ASource, const QString& AData);
  void DeleteTrigger(int AMacroIndex, int AIndex);
  void ToggleTrigger(int AMacroIndex, int AIndex);

  // Adds ALines after line AAfter (at the end when AAfter is -1 or the last
  // line); returns the index of the first added line.
  int AddScriptLines(int AMacroIndex, int AAfter, const QStringList& ALines);
  // Replaces the command of line AIndex and enables it.
  void ReplaceScriptLine(int AMacroIndex, int AIndex, const QString& ALine);
  // Exchanges line AIndex with the one before (ADelta -1) or after (+1);
  // returns the line's new index (unchanged at either end).
  int MoveScriptLine(int AMacroIndex, int AIndex, int ADelta);
  void DeleteScriptLine(int AMacroIndex, int AIndex);
  void ToggleScriptLine(int AMacroIndex, int AIndex);

  // Whether the editor of the line's kind exists (only then Edit is offered).
  static bool CanEditCommand(const TCommandRecord& ARecord);
  static bool CanEditLine(const QString& ALine);

  // Pause and repeat counts the editors accept: 0..999999 ms and 2..999999.
  static bool IsValidPause(const QString& AText);
  static bool IsValidRepeat(const QString& AText);

  // The records the button and hat editors hand back: one press or release,
  // or press, PAUSE ADownDelay and release.
  static TCommandRecord ButtonRecord(bool ADown, int AButton);
  static TCommandRecord HatRecord(bool ADown, int AHat);
  static QList<TCommandRecord> DownUpRecords(const TCommandRecord& APress, int ADownDelay);
  // The same as lines ("#1" is the field separator).
  static QStringList ButtonDownUpLines(int AButton, int ADownDelay);
  static QString ButtonLine(bool ADown, int AButton);
  static QStringList HatDownUpLines(int AHat, int ADownDelay);
  static QString HatLine(bool ADown, int AHat);

private:
  TSKWProfile* Profile() const { return FProfiles.Current(); }
  void MacrosChanged();
  void LinesChanged();
  void TriggersChanged(bool AVoice);
  bool HasTrigger(int AMacroIndex, int AIndex) const;
  TProfileOperations& FProfiles;
  IProfileObservers& FObservers;
};
