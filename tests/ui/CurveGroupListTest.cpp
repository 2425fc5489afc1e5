/*
 * Tests a curve group list configured for a device page, beside the 3D mouse list, using an
 * in-memory ICurveGroups. The registry holds both lists' actions, and the list must wire and show
 * in its popup only the four named in its setup. New, Duplicate, rename by Return and delete by
 * Delete each go through a modal prompt or message, which AnswerPrompt and AnswerMessage answer in
 * advance; the test then compares the rows with the stored names.
 */
#include "ui/ActionRegistry.h"
#include "ui/CurveGroupList.h"
#include "tests/fixtures/ModalDialogs.h"
#include "tests/fixtures/QtPrinters.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>
#include <QTest>

namespace {

// Groups in memory, as a device page would keep them.
class TMemoryGroups final : public ICurveGroups {
public:
  QStringList Names;
  // Sorting happens in place, case-insensitively. The indexes the list later passes to Rename and
  // Delete therefore refer to this sorted order, which is why Names and the rows match at the end.
  QStringList SortedNames() override {
    Names.sort(Qt::CaseInsensitive);
    return Names;
  }
  int IndexOf(const QString& AName) const override { return Names.indexOf(AName); }
  // No group objects exist here, so every index yields null.
  const TCurveGroup* Group(int) const override { return nullptr; }
  TOutcome New(const QString& AName) override {
    Names << AName;
    return TOutcome::Done();
  }
  // The source index is ignored; a duplicate just adds the new name.
  TOutcome Duplicate(int, const QString& AName) override { return New(AName); }
  TOutcome Rename(int AIndex, const QString& AName) override {
    Names[AIndex] = AName;
    return TOutcome::Done();
  }
  void Delete(int AIndex) override { Names.removeAt(AIndex); }
};

QStringList Rows(const QTreeWidget& AList) {
  QStringList rows;
  for (int i = 0; i < AList.topLevelItemCount(); ++i) rows << AList.topLevelItem(i)->text(0);
  return rows;
}

// Answers the next name prompt with AName; ASeen gets its caption, prompt and start text.
void AnswerPrompt(const QString& AName, QStringList& ASeen) {
  // The handler runs on the next input box that opens. It records the caption, prompt and starting
  // text, then replaces that text with AName, because selectAll precedes the typing, and presses
  // OK.
  WhenOpen<TfrmBWKInputBoxString>([AName, &ASeen](TfrmBWKInputBoxString* ABox) {
    ASeen = QStringList{ABox->windowTitle(), ABox->lblMsg->text(), ABox->txtMsg->text()};
    ABox->txtMsg->selectAll();
    QTest::keyClicks(ABox->txtMsg, AName);
    ABox->btnOk->click();
  });
}

// A second list beside the 3D mouse one runs only its own actions, with its own words.
TEST(CurveGroupList, ASecondListRunsItsOwnActionsWithItsOwnWords) {
  QWidget window;
  TActionRegistry actions(&window);
  const QStringList device{"actDeviceCurveGroupNew", "actDeviceCurveGroupRename", "actDeviceCurveGroupDuplicate",
                           "actDeviceCurveGroupDelete"};
  // The 3D mouse actions are registered too, so the Wired check can show the list leaves them
  // untouched.
  for (const QString& name : device + QStringList{"actCurveGroupNew", "actCurveGroupRename", "actCurveGroupDuplicate",
                                                   "actCurveGroupDelete"})
    actions.Add(nullptr, name, name, true);
  TMemoryGroups groups;
  groups.Names = {QStringLiteral("Default")};
  TCurveGroupListSetup setup{QStringLiteral("lvDeviceCurveGroups"),
                             device[0], device[1], device[2], device[3],
                             QStringLiteral("New Device Curve Group"), QStringLiteral("Rename Device Curve Group"),
                             QStringLiteral("Duplicate Device Curve Group"), QStringLiteral("Delete Device Curve Group"),
                             QStringLiteral("Enter a name for the new device curve group."),
                             QStringLiteral("Enter a name for the device curve group."),
                             QStringLiteral("Delete the selected device curve group?")};
  TCurveGroupList list(groups, actions, setup, &window);
  list.Refresh(QString());
  EXPECT_EQ(list.objectName(), QStringLiteral("lvDeviceCurveGroups"));
  QStringList wired = actions.Wired();
  QStringList own = device;
  wired.sort();
  own.sort();
  EXPECT_EQ(wired, own) << "the 3D mouse list's actions are left alone";
  QStringList popup;
  for (const QAction* action : list.findChild<QMenu*>()->actions()) popup << action->objectName();
  EXPECT_EQ(popup, (QStringList{device[0], device[1], device[2], device[3]}));

  QStringList seen;
  AnswerPrompt(QStringLiteral("Pedals"), seen);
  actions.Action(device[0])->trigger();
  // A new group's prompt starts empty, and the new group becomes the current row.
  EXPECT_EQ(seen, (QStringList{"New Device Curve Group", "Enter a name for the new device curve group.", ""}));
  EXPECT_EQ(Rows(list), (QStringList{"Default", "Pedals"}));
  EXPECT_EQ(list.currentItem()->text(0), QStringLiteral("Pedals"));

  AnswerPrompt(QStringLiteral("Brakes"), seen);
  actions.Action(device[2])->trigger();
  // Duplicating the current "Pedals" suggests "Pedals_1"; the typed "Brakes" is selected
  // afterwards.
  EXPECT_EQ(seen, (QStringList{"Duplicate Device Curve Group", "Enter a name for the new device curve group.", "Pedals_1"}));
  EXPECT_EQ(list.currentItem()->text(0), QStringLiteral("Brakes"));

  AnswerPrompt(QStringLiteral("Clutch"), seen);
  // Return renames the current row. Rows are re-sorted case-insensitively, so "Clutch" moves ahead
  // of "Default".
  QTest::keyClick(&list, Qt::Key_Return);
  EXPECT_EQ(seen, (QStringList{"Rename Device Curve Group", "Enter a name for the device curve group.", "Brakes"}));
  EXPECT_EQ(Rows(list), (QStringList{"Clutch", "Default", "Pedals"}));

  // The confirmation is answered Yes in advance; LastMessage joins its caption and text with "|".
  AnswerMessage(QStringLiteral("Yes"));
  QTest::keyClick(&list, Qt::Key_Delete);
  EXPECT_EQ(LastMessage(), QStringLiteral("Delete Device Curve Group|Delete the selected device curve group?"));
  EXPECT_EQ(Rows(list), (QStringList{"Default", "Pedals"}));
  // Deletion removes the current "Clutch" from the store, leaving the store and the rows equal.
  EXPECT_EQ(groups.Names, Rows(list));
}

}  // namespace
