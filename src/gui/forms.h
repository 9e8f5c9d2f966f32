#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "errors.h"
#include "form_resource.h"

// The program's window toolkit: the application object, windows and their
// controls. Texts are UTF-8. Each control stands on a native object of the
// backend the program is built with (peers.h); nothing here names one.

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A named object that owns the components created with it as owner and
// destroys them, last created first, when it is destroyed.
class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* AOwner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  std::span<TComponent* const> Components() const { return components_; }
  TComponent* FindComponent(std::string_view name) const;

 protected:
  void DestroyComponents();

 private:
  TComponent* owner_ = nullptr;
  std::string name_;
  std::vector<TComponent*> components_;
};

class TForm;
class TControlPeer;
class TLabelPeer;
class TEditPeer;
class TButtonPeer;
class TWindowPeer;

// A control on a window: its rectangle in the window's client area. It owns
// its native object, not the window it sits on.
class TControl : public TComponent {
 public:
  ~TControl() override;
  void SetBounds(int left, int top, int width, int height);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  // The font as the control shows it; the window's own where none was set.
  TFontResource Font() const;
  void SetFont(const TFontResource& font);
  bool Focused() const;
  void SetFocus();
  // Position in the window's Tab cycle; -1 for controls that take no focus.
  int TabOrder = -1;

  // The native object behind the control, for the backend and its tests.
  TControlPeer& Peer() const { return *peer_; }

 protected:
  TControl(TComponent* AOwner, std::unique_ptr<TControlPeer> peer);

 private:
  std::unique_ptr<TControlPeer> peer_;
};

// A fixed text; it takes no input and never the focus.
class TLabel : public TControl {
 public:
  explicit TLabel(TForm* AOwner);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  TAlignment Alignment() const;
  void SetAlignment(TAlignment alignment);
  bool WordWrap() const;
  void SetWordWrap(bool wordWrap);
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool autoSize);
  TColor Color() const;         // clDefault: transparent
  void SetColor(TColor color);  // clDefault: transparent
  // The control this label names; a screen reader reads the label for it.
  void SetFocusControl(TControl* control);

 private:
  TLabelPeer& LabelPeer() const;
  bool autoSize_ = true;
};

// A single-line box for any text.
class TEdit : public TControl {
 public:
  explicit TEdit(TForm* AOwner);
  std::string Text() const;
  void SetText(const std::string& text);
  int MaxLength() const;             // 0: no limit
  void SetMaxLength(int maxLength);  // 0: no limit

 private:
  TEditPeer& EditPeer() const;
};

// A push button that calls OnClick when pressed.
class TButton : public TControl {
 public:
  explicit TButton(TForm* AOwner);
  ~TButton() override;
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  TColor Color() const;
  void SetColor(TColor color);
  // The hint shown on hovering; empty when none is.
  std::string ShownHint() const;
  void SetHint(const std::string& hint, bool showHint);
  bool Default() const;
  void SetDefault(bool isDefault);
  // Runs OnClick; errors go to the caller.
  void Click();

  TNotifyEvent OnClick;

 private:
  TButtonPeer& ButtonPeer() const;
};

// A named method or field of a form, found by the layout reader.
struct TPublishedField {
  const char* Name;
  void (*Assign)(TForm& form, TComponent& component);
};
struct TPublishedMethod {
  const char* Name;
  void (*Invoke)(TForm& form, TObject* sender);
};
struct TPublishedTable {
  std::span<const TPublishedField> Fields;
  std::span<const TPublishedMethod> Methods;
};

namespace detail {
template <class>
struct MemberOf;
template <class F, class T>
struct MemberOf<T * F::*> {
  using Form = F;
  using Type = T;
};
template <class F>
struct MemberOf<void (F::*)(TObject*)> {
  using Form = F;
};
[[noreturn]] void RaiseFieldClass(const std::string& name);

// The name of a class as written in the program, without its namespaces:
// "TForm1" for TForm1.
template <class T>
constexpr std::string_view ClassNameOf() {
#if defined(__GNUC__) || defined(__clang__)
  // "... [with T = TForm1; ...]" (g++) or "... [T = TForm1]" (clang).
  constexpr std::string_view signature = __PRETTY_FUNCTION__;
  constexpr std::size_t start = signature.find("T = ") + 4;
  constexpr std::string_view rest = signature.substr(start);
  constexpr std::string_view full = rest.substr(0, rest.find_first_of(";]"));
  constexpr std::size_t scope = full.rfind("::");
  return scope == std::string_view::npos ? full : full.substr(scope + 2);
#else
#error "ClassNameOf needs the compiler's __PRETTY_FUNCTION__"
#endif
}
}  // namespace detail

// PublishField<&TForm1::Button1>("Button1"): the layout's control of that name
// is stored in the field; its class must match the field's.
template <auto Member>
constexpr TPublishedField PublishField(const char* name) {
  return {name, [](TForm& form, TComponent& component) {
            using M = detail::MemberOf<decltype(Member)>;
            auto* typed = dynamic_cast<typename M::Type*>(&component);
            if (typed == nullptr) detail::RaiseFieldClass(component.Name());
            static_cast<typename M::Form&>(form).*Member = typed;
          }};
}

// PublishMethod<&TForm1::Button1Click>("Button1Click"): an event handler the
// layout can bind by name.
template <auto Method>
constexpr TPublishedMethod PublishMethod(const char* name) {
  return {name, [](TForm& form, TObject* sender) {
            using M = detail::MemberOf<decltype(Method)>;
            (static_cast<typename M::Form&>(form).*Method)(sender);
          }};
}

// Layout errors.
class EResNotFound : public Exception {
 public:
  using Exception::Exception;
};
class EReadError : public Exception {
 public:
  using Exception::Exception;
};

// A top-level window. A derived class is filled from the stored description
// named after it (TForm1 from TFORM1) when the application creates it; it
// names its fields and handlers in Published(). It owns its controls.
class TForm : public TControl {
 public:
  explicit TForm(TComponent* AOwner);
  ~TForm() override;

  // The class the application created the window as ("TForm1"); "TForm"
  // for a window made otherwise.
  const std::string& ClassName() const { return className_; }

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  TColor Color() const;
  void SetColor(TColor color);
  TFormBorderStyle BorderStyle() const;
  unsigned BorderIcons() const;
  TWindowState WindowState() const;
  void Show();
  void Close();

  // Reads the stored description of the window; done by CreateForm.
  void ReadLayout(const TFormResource& resource);
  TButton* DefaultButton() const;
  // The window was closed: closing the main window ends the program.
  void DoClose();

  TWindowPeer& WindowPeer() const;

 protected:
  virtual const TPublishedTable& Published() const;

 private:
  friend class TApplication;
  TControl* CreateControl(const TControlResource& resource);
  void FocusFirstControl();

  std::string className_ = "TForm";
};

// With it on, a form class derived from TForm must have a stored description:
// creating one without fails instead of giving an empty window.
extern bool RequireDerivedFormResource;

// Message box styles and answers, with the system's values: style 17 is OK
// and Cancel with the error icon.
enum class TMessageBoxStyle : unsigned { Ok = 0x00, OkCancel = 0x01, IconError = 0x10 };
constexpr TMessageBoxStyle operator|(TMessageBoxStyle a, TMessageBoxStyle b) {
  return static_cast<TMessageBoxStyle>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasStyle(TMessageBoxStyle style, TMessageBoxStyle part) {
  return (static_cast<unsigned>(style) & static_cast<unsigned>(part)) ==
         static_cast<unsigned>(part);
}
enum class TMessageBoxAnswer : int { Ok = 1, Cancel = 2 };

// The one application object: connects to the windowing system, creates the
// windows, runs the event loop and reports errors that escape an event
// handler. It owns the windows; it knows nothing of what they do.
class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  void Initialize();
  template <class T>
  void CreateForm(T*& reference);
  void Run();
  void Terminate();
  // Handles the events that are queued, then returns.
  void ProcessMessages();

  bool Initialized() const { return initialized_; }
  bool Terminated() const { return terminated_; }
  TForm* MainForm() const { return mainForm_; }
  const std::string& Title() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }
  // The title, or the executable's file name without folder and extension.
  std::string EffectiveTitle() const;

  // Reports an error that escaped an event handler: the error box, then back
  // to the event loop on OK, or the end of the program on Cancel. It never
  // throws: where the report itself fails, the program ends as on Cancel.
  void HandleException(std::exception_ptr error) noexcept;
  // A modal message box.
  TMessageBoxAnswer ShowMessageBox(const std::string& text, const std::string& caption,
                                   TMessageBoxStyle style);

  // Where the toolkit calls program code: no error may go further.
  template <class F>
  void CallFromToolkit(F&& code) noexcept {
    try {
      code();
    } catch (...) {
      HandleException(std::current_exception());
    }
  }

  // The program ends through this, at once; tests put their own in.
  std::function<void(int exitCode)> Halt = EndProcess;

 private:
  friend class TForm;
  static void EndProcess(int exitCode);
  void AddForm(TForm& form, std::string_view className, bool derived);

  bool initialized_ = false;
  bool terminated_ = false;
  bool reporting_ = false;
  bool messagesOff_ = false;
  std::string title_;
  std::string programName_;  // the executable's, as it was started
  TForm* mainForm_ = nullptr;
};

extern TApplication* const Application;

template <class T>
void TApplication::CreateForm(T*& reference) {
  static_assert(std::is_base_of_v<TForm, T>, "CreateForm makes windows");
  void* memory = ::operator new(sizeof(T));
  // The window's own constructor may use the reference, so it holds the
  // window's address while construction runs; it is cleared again if
  // creation fails.
  reference = static_cast<T*>(memory);
  T* form = nullptr;
  try {
    form = new (memory) T(this);
  } catch (...) {
    reference = nullptr;
    ::operator delete(memory);
    throw;
  }
  // From here on the reference is the constructed window itself.
  reference = form;
  try {
    AddForm(*form, detail::ClassNameOf<T>(), !std::is_same_v<T, TForm>);
  } catch (...) {
    reference = nullptr;
    delete form;
    throw;
  }
}
