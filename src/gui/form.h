#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "controls.h"
#include "errors.h"
#include "form_resource.h"
#include "published.h"

class TWindowPeer;
struct TPeerKeyPress;

// Layout errors.
class EResNotFound : public Exception {
 public:
  using Exception::Exception;
};
class EReadError : public Exception {
 public:
  using Exception::Exception;
};

// With it on, a form class derived from TForm must have a stored description:
// creating one without fails instead of giving an empty window.
extern bool RequireDerivedFormResource;

// A top-level window. A derived class is filled from the stored description
// named after it (TForm1 from TFORM1) when the application creates it; it
// names its fields and handlers in Published(). It owns its controls, keeps
// track of the one that has the focus, decides what Enter and Tab do, and
// presses its default button on Enter. It knows nothing of the
// application's error box.
class TForm : public TControl {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  // The class the application created the window as ("TForm1"); "TForm"
  // for a window made otherwise.
  const std::string& ClassName() const { return className_; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFormBorderStyle BorderStyle() const { return borderStyle_; }
  unsigned BorderIcons() const { return borderIcons_; }
  void SetBorder(TFormBorderStyle style, unsigned borderIcons);
  TWindowState WindowState() const;
  void SetWindowState(TWindowState state);
  bool Visible() const { return visible_; }
  // Shows the window and gives the focus to its active control.
  void Show();
  // Closes the window as the user would; closing the main window ends the
  // program.
  void Close();

  // The control that has the focus, or gets it when the window is shown or
  // comes back: the last one focused, else the first in the Tab order.
  TControl* ActiveControl() const;

  // Reads the stored description of the window; done by CreateForm.
  void ReadLayout(const TFormResource& resource);
  TButton* DefaultButton() const;

  TWindowPeer& WindowPeer() const;

  // The class's name, fields and handlers; each window class publishes its
  // own table.
  virtual const TPublishedTable& Published() const;

 private:
  friend class TApplication;
  friend class TControl;
  // Names the window after its class and reads the class's stored layout;
  // a derived class must have one where RequireDerivedFormResource says so.
  void ReadLayoutOfClass(std::string_view className, bool derived);
  TControl* CreateControl(const TControlResource& resource);
  // A control of the window got the focus, or is going.
  void ControlFocused(TControl& control) { activeControl_ = &control; }
  void ControlGone(const TControl& control) {
    if (activeControl_ == &control) activeControl_ = nullptr;
  }
  void Focus(TControl& control);
  void FocusActiveControl();
  // The keys of the window, before its controls: true where it took one.
  bool KeyPressed(const TPeerKeyPress& key);
  bool PressDefaultButton();
  // The controls Tab moves through, in its order.
  std::vector<TControl*> TabChain() const;
  void FocusNextInTabChain(bool backwards);

  std::string className_ = "TForm";
  std::string caption_;
  TColor color_ = clDefault;
  TFormBorderStyle borderStyle_ = TFormBorderStyle::bsSizeable;
  unsigned borderIcons_ = biSystemMenu | biMinimize | biMaximize;
  bool visible_ = false;
  TControl* activeControl_ = nullptr;
};
