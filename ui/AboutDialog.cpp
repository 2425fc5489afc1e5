/*
 * Builds the About dialog entirely in its constructor: an icon at the top left, a column of labels
 * beside it, and one Ok button across the bottom. The name, build, e-mail, web address and Qt
 * version come from the application context and Qt, and the two address labels are made by NewLink
 * so their links open through OpenWebPage. Every widget gets an object name.
 */
#include "ui/AboutDialog.h"

#include "core/AppContextJoy.h"
#include "ui/WebPage.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// A link that opens through OpenWebPage, so that without a browser or mail
// program the address is shown instead.
QLabel* NewLink(QWidget* AParent, const QString& AName, const QString& AHref, const QString& AText) {
  // Both the address and the shown text are HTML-escaped, so a & or < in either cannot break the
  // anchor markup.
  auto* label = new QLabel(QStringLiteral("<a href=\"%1\">%2</a>").arg(AHref.toHtmlEscaped(), AText.toHtmlEscaped()), AParent);
  label->setObjectName(AName);
  label->setTextFormat(Qt::RichText);
  label->setTextInteractionFlags(Qt::TextBrowserInteraction);
  // AParent is the connection's context object, so the connection ends when the parent is
  // destroyed.
  QObject::connect(label, &QLabel::linkActivated, AParent, [AParent](const QString& AUrl) { OpenWebPage(AParent, AUrl); });
  return label;
}

}  // namespace

TfrmAbout::TfrmAbout(QWidget* AParent, const bwkTAppContextJoy& AContext) : QDialog(AParent) {
  setObjectName(QStringLiteral("frmAbout"));
  setWindowTitle(QStringLiteral("About"));

  // The program's own icon once one is set for the application.
  QIcon icon = AParent != nullptr ? AParent->windowIcon() : QApplication::windowIcon();
  // The parent's icon, or the application's when there is no parent, and a standard information
  // icon when neither is set.
  if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_MessageBoxInformation);
  // Twice the style's large icon size, e.g. 64 pixels when that metric is 32.
  const int side = style()->pixelMetric(QStyle::PM_LargeIconSize) * 2;
  imgIcon = new QLabel(this);
  imgIcon->setObjectName(QStringLiteral("imgIcon"));
  imgIcon->setPixmap(icon.pixmap(side, side));
  imgIcon->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

  lblName = new QLabel(AContext.ShortName(), this);
  lblName->setObjectName(QStringLiteral("lblName"));
  QFont big = lblName->font();
  big.setBold(true);
  // 1.6 times the label's point size, e.g. 9 pt becomes 14.4 pt.
  big.setPointSizeF(big.pointSizeF() * 1.6);
  lblName->setFont(big);
  lblBuild = new QLabel(QStringLiteral("Build ") + AContext.Build(), this);
  lblBuild->setObjectName(QStringLiteral("lblBuild"));
  lblEmail = NewLink(this, QStringLiteral("lblEmail"), QStringLiteral("mailto:") + AContext.Email(), AContext.Email());
  lblWebsite = NewLink(this, QStringLiteral("lblWebsite"), AContext.Website(), AContext.Website());
  lblQt = new QLabel(QStringLiteral("Qt ") + QString::fromLatin1(qVersion()), this);
  lblQt->setObjectName(QStringLiteral("lblQt"));
  lblLicence = new QLabel(QStringLiteral("Released under the MIT License."), this);
  lblLicence->setObjectName(QStringLiteral("lblLicence"));
  // The e-mail and website labels are left out, so they keep the TextBrowserInteraction from
  // NewLink and their links stay clickable.
  for (QLabel* label : {lblName, lblBuild, lblQt, lblLicence}) label->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* text = new QVBoxLayout;
  text->setSpacing(4);
  text->addWidget(lblName);
  text->addWidget(lblBuild);
  text->addSpacing(8);
  text->addWidget(lblEmail);
  text->addWidget(lblWebsite);
  text->addSpacing(8);
  text->addWidget(lblQt);
  text->addWidget(lblLicence);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
  ok->setObjectName(QStringLiteral("btnOk"));
  ok->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

  auto* layout = new QGridLayout(this);
  layout->setContentsMargins(20, 20, 20, 14);
  layout->setHorizontalSpacing(20);
  layout->addWidget(imgIcon, 0, 0);
  layout->addLayout(text, 0, 1);
  layout->addWidget(buttons, 1, 0, 1, 2);
  // SetFixedSize gives the dialog exactly its layout's size hint, so the user cannot resize it.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}
