// What the strip asks of the Explore window. The window attaches itself to
// the main window through this interface; until one is attached the strip
// behaves as with the window hidden and its "Now" box checked: it shows the
// present and blinks on the even seconds.
#pragma once

#include <QRect>
#include <functional>

namespace horavel {

class TClock;
class TKvStdDlg;

class ExploreView {
 public:
  virtual ~ExploreView() = default;

  virtual bool IsVisible() const = 0;
  // The "Now" box: checked, the strip shows the present; cleared, it shows
  // the instant of the selected clock's NowRec that the window set.
  virtual bool NowChecked() const = 0;
  virtual void SetNowChecked(bool checked) = 0;
  // Fills the window's tables for the selected clock.
  virtual void FillExploreTables(TClock& selected) = 0;
  virtual void ShowWindow() = 0;
  virtual void HideWindow() = 0;
  virtual void BringToFront() = 0;
  virtual void SetStayOnTop(bool onTop) = 0;
  // The window's place, kept in the settings: its frame's top-left corner
  // and its client size, screen pixels. The window goes back to saved (unless
  // it is empty), pulled onto today's screens, and from then on calls placed
  // with its place whenever it is shown, moved or resized. A view without a
  // place of its own ignores both.
  virtual void KeepPlacement(const QRect& /*saved*/, std::function<void(const QRect&)> /*placed*/) {}
  // The window itself, for the strip to place it beside itself when it has
  // no place of its own yet; none for a view without a window.
  virtual TKvStdDlg* Window() { return nullptr; }
};

}  // namespace horavel
