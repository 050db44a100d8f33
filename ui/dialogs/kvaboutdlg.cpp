/*
 * Builds the About box on the standard dialog frame. The base hides the frame's Cancel, Help and
 * Label1, places the icon at the top left and adds a bold title. The derived box appends its text
 * lines and a link, and shows Help again. Lines appear in the order AddLine is called, since each
 * goes to the end of MainLayout. The link and the Help button open their addresses through the
 * help-page functions.
 */
#include "ui/dialogs/kvaboutdlg.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialogs/help_pages.h"
#include "ui/dialogs/program_icon.h"

namespace horavel {

TKvAboutDlg::TKvAboutDlg(QWidget* owner) : TKvStdDlg(owner) {
  setWindowTitle("About Horavel");
  setWindowIcon(ProgramIcon());
  CancelBtn->hide();
  HelpBtn->hide();
  Label1->hide();

  Image1 = new QLabel(MainPanel);
  Image1->setObjectName("Image1");
  Image1->setPixmap(ProgramIcon().pixmap(32, 32));
  Image1->setFixedSize(32, 32);
  MainLayout()->addWidget(Image1, 0, Qt::AlignLeft | Qt::AlignTop);

  Title = AddLine("Horavel");
  QFont bold = Title->font();
  bold.setBold(true);
  // The title is 1.3 times the label's own point size, so it scales with the user's font.
  bold.setPointSizeF(bold.pointSizeF() * 1.3);
  Title->setFont(bold);
}

QLabel* TKvAboutDlg::AddLine(const QString& text) {
  auto* line = new QLabel(text, MainPanel);
  line->setAlignment(Qt::AlignHCenter);
  MainLayout()->addWidget(line);
  return line;
}

TKvAboutDlg1::TKvAboutDlg1(QWidget* owner) : TKvAboutDlg(owner) {
  const QString version = QCoreApplication::applicationVersion();
  // With no application version set, the line leaves the version out rather than ending in an
  // empty one.
  AddLine(version.isEmpty() ? QString("A desktop world clock") : "A desktop world clock, version " + version);
  AddLine("Civil time from the IANA time zone database,");
  AddLine("the Sun and the Moon computed for each place.");
  AddLine("Places: GeoNames (CC BY 4.0). Earth: NASA Visible Earth.");
  // The href is only a placeholder: linkActivated reaches Label8Click, which takes no link text
  // and always opens the web site.
  Label8 = AddLine("<a href=\"#\">Horavel on the web</a>");
  Label8->setObjectName("Label8");
  Label8->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
  Label8->setCursor(Qt::PointingHandCursor);
  // The stretch after the last line keeps the lines packed at the top when the dialog is taller
  // than they need.
  MainLayout()->addStretch(1);
  HelpBtn->show();
  connect(Label8, &QLabel::linkActivated, this, &TKvAboutDlg1::Label8Click);
  connect(HelpBtn, &QPushButton::clicked, this, &TKvAboutDlg1::HelpBtnClick);
  SetClientSize(360, 220);
}

void TKvAboutDlg1::Label8Click() {
  OpenWebSite();
}
void TKvAboutDlg1::HelpBtnClick() {
  OpenHelpPage(kHelpMain);
}

}  // namespace horavel
