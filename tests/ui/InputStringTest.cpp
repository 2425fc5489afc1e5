/*
 * Tests the string input box and the yes/no message helper. The static helpers FilterAllowed,
 * FilterInserted, IsAcceptable and CentredOver are checked against tables of cases. The modal Show
 * and Ask calls are driven by a zero-delay single-shot timer queued just before the call; it fires
 * inside the dialog's own event loop and acts on the active modal widget. The value passed to Show
 * is changed only when the box is accepted.
 */
#include "ui/InputStringDialog.h"
#include "ui/SimpleMessage.h"
#include "tests/fixtures/QtPrinters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

TEST(InputString, FilterAndCentring) {
  struct TCase {
    const char* Text;
    const char* Allowed;
    const char* Expected;
  };
  // An empty allowed set filters nothing; an empty text stays empty whatever the set.
  const TCase cases[] = {{"12a3", "0123456789", "123"}, {"any thing", "", "any thing"},
                         {"Ab_c d!", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_ ", "Ab_c d"},
                         {"", "0123456789", ""}};
  for (const auto& c : cases)
    EXPECT_EQ(bwkTDialogInputString::FilterAllowed(QLatin1String(c.Text), QLatin1String(c.Allowed)), QLatin1String(c.Expected));
  EXPECT_FALSE(bwkTDialogInputString::IsAcceptable(QStringLiteral("   ")));
  EXPECT_TRUE(bwkTDialogInputString::IsAcceptable(QStringLiteral(" x ")));
  // Centred by halving the size differences: x = 100 + (801 − 300) / 2 = 350 and y = 50 + (600 −
  // 101) / 2 = 50 + 249 = 299.
  EXPECT_EQ(bwkTDialogInputString::CentredOver(QRect(100, 50, 801, 600), QSize(300, 101)), QPoint(350, 299));
  // A larger dialog gives negative offsets: (200 − 301) / 2 = −50 and (100 − 151) / 2 = −25.
  EXPECT_EQ(bwkTDialogInputString::CentredOver(QRect(0, 0, 200, 100), QSize(301, 151)), QPoint(-50, -25))
      << "halves round toward zero";
}

// Runs AStep on the modal box once it is open.
void WhenBoxOpens(std::function<void(TfrmBWKInputBoxString*)> AStep) {
  // The zero-delay timer fires only once Show has started its modal loop; AStep is captured by
  // value because WhenBoxOpens returns before the timer fires.
  QTimer::singleShot(0, [AStep] {
    auto* box = qobject_cast<TfrmBWKInputBoxString*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    AStep(box);
  });
}

TEST(InputString, OkOnlyWithTextAndResultTrimmed) {
  // A blank start value leaves Ok disabled when the box opens.
  QString value = QStringLiteral("  ");
  WhenBoxOpens([](TfrmBWKInputBoxString* ABox) {
    EXPECT_EQ(ABox->windowTitle(), QStringLiteral("Create Macro"));
    // The first line given to Show is the title; the lines after it are joined with a newline into
    // the message.
    EXPECT_EQ(ABox->lblMsg->text(), QStringLiteral("line one\nline two"));
    EXPECT_FALSE(ABox->btnOk->isEnabled());
    QTest::keyClick(ABox->txtMsg, Qt::Key_Return);
    EXPECT_TRUE(ABox->isVisible()) << "Enter does nothing while Ok is disabled";
    ABox->txtMsg->selectAll();
    // No allowed set is given, so brackets and the exclamation mark pass; the spaces around the
    // text are trimmed from the result.
    QTest::keyClicks(ABox->txtMsg, QStringLiteral("  Fire[!] "));
    EXPECT_TRUE(ABox->btnOk->isEnabled());
    QTest::keyClick(ABox->txtMsg, Qt::Key_Return);
  });
  // Show returns true when the box is accepted and writes the trimmed text to value.
  ASSERT_TRUE(bwkTDialogInputString::Show(nullptr, {"Create Macro", "line one", "line two"}, value));
  EXPECT_EQ(value, QStringLiteral("Fire[!]"));
}

TEST(InputString, AnEditDropsOnlyTheCharactersItAddsOutsideTheSet) {
  struct TCase {
    const char* Old;
    const char* New;
    const char* Expected;
    int InsertEnd;
  };
  // InsertEnd is the position in the filtered text where the edit ends: for "12" to "1a9b2" the
  // result is "192" and the edit ends after the 9, at 2.
  const TCase cases[] = {
      {"-1", "-1x", "-1", 2},         // a stored "-" stays, the typed "x" goes
      {"-1", "-15", "-15", 3},
      {"-1", "5", "5", 1},            // typed over a selection
      {"12", "1a9b2", "192", 2},      // pasted in the middle
      {"", "a1b2", "12", 2},
      {"123", "13", "13", 1},         // deletions pass
      {"11", "111", "111", 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Old) + " -> " + c.New);
    // Starting at -1 shows that the function sets insertEnd in every case.
    int insertEnd = -1;
    EXPECT_EQ(bwkTDialogInputString::FilterInserted(QLatin1String(c.Old), QLatin1String(c.New), QStringLiteral("0123456789"),
                                                   insertEnd),
              QLatin1String(c.Expected));
    EXPECT_EQ(insertEnd, c.InsertEnd);
  }
}

TEST(InputString, AllowedCharactersStartTextMaxLengthAndEscape) {
  QString value = QStringLiteral("-1");
  WhenBoxOpens([](TfrmBWKInputBoxString* ABox) {
    EXPECT_EQ(ABox->txtMsg->text(), QStringLiteral("-1")) << "the start text is shown as stored";
    ABox->txtMsg->selectAll();
    // The stored "-1" is typed over; the x is dropped and the maximum length of 6 cuts 1234567 to
    // 123456.
    QTest::keyClicks(ABox->txtMsg, QStringLiteral("12x34567"));
    EXPECT_EQ(ABox->txtMsg->text(), QStringLiteral("123456"));
    QTest::keyClick(ABox, Qt::Key_Escape);
    EXPECT_FALSE(ABox->isVisible()) << "Escape cancels a box with allowed characters too";
    if (ABox->isVisible()) ABox->btnCancel->click();
  });
  EXPECT_FALSE(bwkTDialogInputString::Show(nullptr, {"Pause", "Enter pause duration (0 - 999999 ms)"}, value, false,
                                           false, QStringLiteral("0123456789"), 6));
  EXPECT_EQ(value, QStringLiteral("-1")) << "cancel leaves the value unchanged";

  // Escape on the field of a box without an allowed set also makes Show return false.
  WhenBoxOpens([](TfrmBWKInputBoxString* ABox) { QTest::keyClick(ABox->txtMsg, Qt::Key_Escape); });
  EXPECT_FALSE(bwkTDialogInputString::Show(nullptr, {"Add Comment", "Enter Comment"}, value));
}

TEST(SimpleMessage, AskAnswersYesOnlyForYes) {
  // Runs once for each answer; the timer clicks the button whose text is that answer.
  for (const bool yes : {true, false}) {
    QTimer::singleShot(0, [yes] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      EXPECT_EQ(box->windowTitle(), QStringLiteral("Delete Macro"));
      // The text passed last to Ask appears as the box's informative text.
      EXPECT_EQ(box->informativeText(), QStringLiteral("Fire"));
      for (QAbstractButton* button : box->buttons())
        if (button->text() == (yes ? QStringLiteral("Yes") : QStringLiteral("No"))) button->click();
    });
    EXPECT_EQ(bwkTDialogSimpleMessage::Ask(nullptr, QStringLiteral("Delete Macro"),
                                           QStringLiteral("Are you sure you want to delete this macro?"), QStringLiteral("Fire")),
              yes);
  }
}

}  // namespace
