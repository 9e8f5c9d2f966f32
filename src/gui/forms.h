#pragma once

#include <exception>
#include <functional>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "errors.h"
#include "form_resource.h"

// The program's window toolkit: the application object, windows and their
// controls. Texts are UTF-8. The toolkit's own widgets stay behind Handle().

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

// A control on a window: its rectangle in the window's client area. It owns
// its native widget, not the window it sits on.
class TControl : public TComponent {
 public:
  ~TControl() override;
  void SetBounds(int left, int top, int width, int height);
  int Left() const;
  int Top() const;
  int Width() const;
  int Height() const;
  // The toolkit's widget behind the control.
  void* Handle() const { return handle_; }
  // Position in the window's Tab cycle; -1 for controls that take no focus.
  int TabOrder = -1;

 protected:
  TControl(TComponent* AOwner, void* handle);

 private:
  void* handle_ = nullptr;
};

// A fixed text; it takes no input and never the focus.
class TLabel : public TControl {
 public:
  explicit TLabel(TForm* AOwner);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  void SetAlignment(TAlignment alignment);
  void SetWordWrap(bool wordWrap);
  void SetAutoSize(bool autoSize);
  void SetFont(const TFontResource& font);
  void SetColor(TColor color);  // clDefault: transparent
  // The control this label names; a screen reader reads the label for it.
  void SetFocusControl(TControl* control);

 private:
  bool autoSize_ = true;
};

// A single-line box for any text.
class TEdit : public TControl {
 public:
  explicit TEdit(TForm* AOwner);
  std::string Text() const;
  void SetText(const std::string& text);
  void SetMaxLength(int maxLength);  // 0: no limit
};

// A push button that calls OnClick when pressed.
class TButton : public TControl {
 public:
  explicit TButton(TForm* AOwner);
  std::string Caption() const;
  void SetCaption(const std::string& caption);
  void SetColor(TColor color);
  void SetHint(const std::string& hint, bool showHint);
  bool Default() const;
  void SetDefault(bool isDefault);
  // Runs OnClick; errors go to the caller.
  void Click();

  TNotifyEvent OnClick;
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
struct MemberOf<T* F::*> {
  using Form = F;
  using Type = T;
};
template <class F>
struct MemberOf<void (F::*)(TObject*)> {
  using Form = F;
};
[[noreturn]] void RaiseFieldClass(const std::string& name);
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

  virtual const char* ClassName() const { return "TForm"; }

  std::string Caption() const;
  void SetCaption(const std::string& caption);
  void SetColor(TColor color);
  void Show();
  void Close();

  // Reads the stored description of the window; done by CreateForm.
  void ReadLayout(const TFormResource& resource);
  TButton* DefaultButton() const;
  // The window was closed: closing the main window ends the program.
  void DoClose();

 protected:
  virtual const TPublishedTable& Published() const;

 private:
  TControl* CreateControl(const TControlResource& resource);
  void FocusFirstControl();
};

// With it on, a form class derived from TForm must have a stored description:
// creating one without fails instead of giving an empty window.
extern bool RequireDerivedFormResource;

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

  bool Initialized() const { return initialized_; }
  bool Terminated() const { return terminated_; }
  TForm* MainForm() const { return mainForm_; }
  const std::string& Title() const { return title_; }
  void SetTitle(std::string title) { title_ = std::move(title); }
  // The title, or the executable's file name without folder and extension.
  std::string EffectiveTitle() const;

  // Reports an error that escaped an event handler: the error box, then back
  // to the event loop on OK, or the end of the program on Cancel.
  void HandleException(std::exception_ptr error);
  // A modal message box; flags and result as MB_* and ID* below.
  int MessageBox(const std::string& text, const std::string& caption, int flags);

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
  static void EndProcess(int exitCode);
  void AddForm(TForm& form);

  bool initialized_ = false;
  bool terminated_ = false;
  bool reporting_ = false;
  bool messagesOff_ = false;
  std::string title_;
  std::string programName_;  // the executable's, as it was started
  TForm* mainForm_ = nullptr;
};

inline constexpr int MB_OK = 0x00;
inline constexpr int MB_OKCANCEL = 0x01;
inline constexpr int MB_ICONERROR = 0x10;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// The text of the error box for an error's message.
std::string ErrorBoxText(std::string message);

extern TApplication* const Application;

template <class T>
void TApplication::CreateForm(T*& reference) {
  // The reference is set before construction runs, as the window's own code
  // may use it, and cleared again if creation fails.
  void* memory = ::operator new(sizeof(T));
  reference = static_cast<T*>(memory);
  T* form = nullptr;
  try {
    form = new (memory) T(this);
  } catch (...) {
    reference = nullptr;
    ::operator delete(memory);
    throw;
  }
  try {
    AddForm(*form);
  } catch (...) {
    reference = nullptr;
    delete form;
    throw;
  }
}
