#pragma once

#include "ui/ThemeShift.h"

#include <QPalette>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// A skin: colours by palette role and an optional style sheet whose colours
// name roles ("{Highlight}"), so that one shift recolours both. Its file is
// plain text (UTF-8):
//
//   # a comment
//   Name = Material Dark             the name shown and stored; else the file's base name
//   Window = #262a30                 a role's colour, in every state
//   Disabled.Text = #70767e          a role's colour for disabled widgets only
//   [StyleSheet]                     the rest of the file is a Qt style sheet
//   QToolTip { border: 1px solid {Highlight}; }
//
// Roles: the names of QPalette::ColorRole (Window, WindowText, Base,
// AlternateBase, ToolTipBase, ToolTipText, PlaceholderText, Text, Button,
// ButtonText, BrightText, Light, Midlight, Mid, Dark, Shadow, Highlight,
// HighlightedText, Link, LinkVisited). Window, WindowText, Base, Text, Button,
// ButtonText, Highlight and HighlightedText are required; the 3D shades
// follow from Button unless given.
struct TSkin {
  QString Name;
  QString File;  // empty for the compiled-in copy
  QPalette Palette;
  QString StyleSheet;
};

// The text of a skin file read into a skin, or the reason it cannot be one.
struct TSkinParse {
  std::optional<TSkin> Skin;
  QString Error;
};
TSkinParse ParseSkin(const QString& AText, const QString& AFallbackName);

// The compiled-in "Material Dark", for when its file is missing or broken.
const TSkin& BuiltInSkin();
inline constexpr const char* DefaultSkinName = "Material Dark";

// The skins of AFolders, later folders replacing earlier ones of the same
// name, sorted by name; "Material Dark" is always among them. A file that
// cannot be read or is no skin is left out with a "**" line in AProblems.
std::vector<TSkin> LoadSkins(const QStringList& AFolders, QStringList& AProblems);

// ASkin's palette with AShift applied to every colour; its style sheet with
// the colours of AShifted, such a palette.
QPalette ShiftedPalette(const TSkin& ASkin, const TThemeShift& AShift);
QString ShiftedStyleSheet(const TSkin& ASkin, const QPalette& AShifted);

// WCAG contrast ratio of two opaque colours, 1..21.
double ContrastRatio(const QColor& A, const QColor& B);
