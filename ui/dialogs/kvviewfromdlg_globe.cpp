// The location dialog's globe: the Earth under the bright stars on an
// on-screen OpenGL panel. A click picks a location (snapping to a listed
// place within a few pixels), a drag turns the globe, hovering names the
// place under the pointer, and the buttons and the wheel zoom.
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolTip>
#include <QWheelEvent>
#include <cmath>

#include "engine/places/kvgeoname.h"
#include "engine/places/kvv50.h"
#include "ui/dialogs/kvviewfromdlg.h"
#include "ui/gl/shared_earth_texture.h"
#include "ui/gl/tkvopenglpanel.h"

namespace horavel {

namespace {

const char* const kGlobeHint = "Click & Drag";

}  // namespace

void TKvViewFromDlg::CreateGlobe() {
  // The panel replaces the placeholder of the angle dialogs' map area.
  for (QLabel* label : APImageBox->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) delete label;
  KvOpenGLPanel1 = std::make_unique<TKvOpenGLPanel>(TKvOpenGLPanel::Mode::OnScreen, APImageBox);
  TKvOpenGLPanel& panel = *KvOpenGLPanel1;
  panel.SetMultiSample(true);
  panel.SetPFDNumAccBits(0);
  QWidget* widget = panel.Widget();
  widget->setObjectName("KvOpenGLPanel1");
  widget->setToolTip(kGlobeHint);
  widget->setStatusTip(kGlobeHint);
  // The panel paints its whole area itself.
  widget->setAttribute(Qt::WA_OpaquePaintEvent);
  APImageBox->layout()->setContentsMargins(0, 0, 0, 0);
  APImageBox->layout()->addWidget(widget);
  globeHint_ = kGlobeHint;

  panel.OnInit = [this](TKvOpenGLPanel*) { KvOpenGLPanel1Init(); };
  panel.OnPaint = [this](TKvOpenGLPanel*) { KvOpenGLPanel1Paint(); };
  panel.OnResize = [this](TKvOpenGLPanel*) { KvOpenGLPanel1Resize(); };
  panel.OnMouseActivate = [this](TKvOpenGLPanel*) { KvOpenGLPanel1MouseActivate(); };
  panel.OnMouseDown = [this](TKvOpenGLPanel*, QMouseEvent* event) { KvOpenGLPanel1MouseDown(event); };
  panel.OnMouseMove = [this](TKvOpenGLPanel*, QMouseEvent* event) { KvOpenGLPanel1MouseMove(event); };
  panel.OnMouseUp = [this](TKvOpenGLPanel*, QMouseEvent* event) { KvOpenGLPanel1MouseUp(event); };
  panel.OnMouseWheel = [this](TKvOpenGLPanel*, QWheelEvent* event) { KvOpenGLPanel1MouseWheel(event); };
  panel.OnMouseLeave = [](TKvOpenGLPanel*) { QToolTip::hideText(); };

  connect(ZoomInBtn, &QPushButton::clicked, this, &TKvViewFromDlg::ZoomInBtnClick);
  connect(ZoomOutBtn, &QPushButton::clicked, this, &TKvViewFromDlg::ZoomOutBtnClick);
  connect(RecentreBtn, &QPushButton::clicked, this, &TKvViewFromDlg::RecentreBtnClick);
  RecentreBtn->setEnabled(true);
  UpdateZoomButtons();

  if (EarthTexture != nullptr) {
    connect(EarthTexture, &SharedEarthTexture::Ready, this, [this] {
      if (KvOpenGLPanel1) KvOpenGLPanel1->Invalidate();
    });
    EarthTexture->Request();
  }

  const std::vector<KvGeoname>& places = Geonames();
  placeVectors_.reserve(places.size());
  for (const KvGeoname& place : places) placeVectors_.push_back(place.Xyz);
  // Sections of cities are not places of their own here either.
  for (const int place : GeonamesByPopulation()) {
    if (!places[place].Section) placeOrder_.push_back(place);
  }
}

void TKvViewFromDlg::KvOpenGLPanel1Init() {
  if (!KvOpenGLPanel1->MakeOpenGLPanelCurrent()) return;
  GlobeView::InitDrawingState();
  // Every new context of the panel (a native window made anew loses its
  // group) joins the texture's share group. Joining makes the context anew
  // and runs this handler again, inside this call.
  if (EarthTexture != nullptr && !joiningShareGroup_) {
    joiningShareGroup_ = true;
    sharingTexture_ = EarthTexture->ShareWith(KvOpenGLPanel1.get());
    joiningShareGroup_ = false;
  }
}

void TKvViewFromDlg::KvOpenGLPanel1Paint() {
  TKvOpenGLPanel& panel = *KvOpenGLPanel1;
  if (!panel.MakeOpenGLPanelCurrent()) return;
  Globe.TextureName = EarthTexture != nullptr && sharingTexture_ ? EarthTexture->TextureName() : 0;
  Globe.Paint(panel.BufferWidth(), panel.BufferHeight(), panel.DevicePixelRatio(), StarTable, Latitude,
              Longitude);
}

void TKvViewFromDlg::KvOpenGLPanel1Resize() {}

void TKvViewFromDlg::KvOpenGLPanel1MouseActivate() {
  KvOpenGLPanel1->MakeOpenGLPanelCurrent();
}

GlobeCamera TKvViewFromDlg::CurrentCamera() const {
  return Globe.Camera(KvOpenGLPanel1->Width(), KvOpenGLPanel1->Height());
}

int TKvViewFromDlg::PlaceUnderPointer(double x, double y) const {
  return PlaceAt(CurrentCamera(), x, y, placeOrder_, placeVectors_, Globe.SnapPixels);
}

void TKvViewFromDlg::KvOpenGLPanel1MouseDown(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  // The pointer's pixel, taken at its centre.
  const double x = std::floor(event->position().x()) + 0.5, y = std::floor(event->position().y()) + 0.5;
  const GlobeHit hit = PanelToGlobe(CurrentCamera(), x, y);
  if (!hit.OnGlobe) return;  // black space: nothing changes
  Globe.Dragging = true;
  GlobePoint grabbed = hit.Point;
  if (const int place = PlaceUnderPointer(x, y); place >= 0) {
    grabbed = {Geonames()[place].Latitude, Geonames()[place].Longitude};
  }
  Globe.GrabLatitude = grabbed.Latitude;
  Globe.GrabLongitude = grabbed.Longitude;
  Latitude = grabbed.Latitude;
  Longitude = grabbed.Longitude;
  UpdateControls();
}

void TKvViewFromDlg::KvOpenGLPanel1MouseMove(QMouseEvent* event) {
  const double x = std::floor(event->position().x()) + 0.5, y = std::floor(event->position().y()) + 0.5;
  if (Globe.Dragging) {
    const GlobePoint view = DragView(CurrentCamera(), {Globe.GrabLatitude, Globe.GrabLongitude}, x, y);
    Globe.ViewLatitude = view.Latitude;
    Globe.ViewLongitude = view.Longitude;
    KvOpenGLPanel1->Invalidate();
    return;
  }
  const int place = PlaceUnderPointer(x, y);
  const QString hint = place >= 0 ? QString::fromStdString(Geonames()[place].Name) : QString(kGlobeHint);
  ShowGlobeHint(hint, event->globalPosition().toPoint());
}

// A tooltip set on the panel's container does not show over its native
// window, so the hint is shown by hand; a changed hint replaces the old one.
void TKvViewFromDlg::ShowGlobeHint(const QString& hint, const QPoint& globalPosition) {
  QWidget* widget = KvOpenGLPanel1->Widget();
  if (hint != globeHint_) {
    globeHint_ = hint;
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
    QToolTip::hideText();
  }
  QToolTip::showText(globalPosition, hint, widget);
}

void TKvViewFromDlg::KvOpenGLPanel1MouseUp(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  Globe.Dragging = false;
}

void TKvViewFromDlg::KvOpenGLPanel1MouseWheel(QWheelEvent* event) {
  const int steps = event->angleDelta().y();
  if (steps > 0) ZoomInBtnClick();
  if (steps < 0) ZoomOutBtnClick();
  event->accept();
}

void TKvViewFromDlg::UpdateZoomButtons() {
  ZoomInBtn->setEnabled(Globe.CanZoomIn());
  ZoomOutBtn->setEnabled(Globe.CanZoomOut());
}

void TKvViewFromDlg::ZoomInBtnClick() {
  Globe.ZoomIn();
  UpdateZoomButtons();
  UpdateControls();
}

void TKvViewFromDlg::ZoomOutBtnClick() {
  Globe.ZoomOut();
  UpdateZoomButtons();
  UpdateControls();
}

void TKvViewFromDlg::RecentreBtnClick() {
  UpdateControls();
}

}  // namespace horavel
