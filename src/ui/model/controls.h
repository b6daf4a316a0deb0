// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The window as a model of plain controls. Each control holds only the
// properties the program uses; a front end (Qt, or a test) observes changes
// and forwards user actions through the user* methods.
//
// Event rule: a program change of a check box value or a list selection to a
// different one raises its Click handler, exactly as a user's click does;
// setting the same value raises nothing. A disabled control raises no Click
// for a user's action; the program's own changes still raise it.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace gpsdo::ui {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A colour is either fixed or one of the system's colours, resolved by the front end.
struct Colour {
  enum class Role { Fixed, Default, Window, WindowText, ButtonFace };
  Role role = Role::Default;
  Rgb rgb{};

  static Colour fixed(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return {Role::Fixed, {r, g, b}};
  }
  static Colour system(Role role) { return {role, {}}; }
  friend bool operator==(const Colour&, const Colour&) = default;
};

struct Font {
  std::string family = "Microsoft Sans Serif";
  double pointSize = 9.75;
  friend bool operator==(const Font&, const Font&) = default;
};

enum class BorderStyle { None, FixedSingle };
enum class TextAlignment { Left, Center };

enum class ControlKind {
  Label,
  TextBox,
  CheckBox,
  ComboBox,
  Button,
  PictureBox,
  Shape,
  Line,
  Image,
  Timer
};

// What changed, so that a front end updates only that.
enum class Property {
  Geometry,
  Enabled,
  Visible,
  Caption,
  Text,
  Value,
  Colour,
  Border,
  Entries,
  Selection,
  Focus,
  Caret,
  ZOrder,
  Interval,
};

// Geometry in twips, relative to the container. Fractional: chart elements are
// placed by single-precision arithmetic.
struct Geometry {
  double left = 0;
  double top = 0;
  double width = 0;
  double height = 0;
  friend bool operator==(const Geometry&, const Geometry&) = default;
};

class Control;

// Knows which control has the keyboard focus; one per window.
class FocusScope {
 public:
  Control* focused() const { return focused_; }
  void setFocused(Control* control) { focused_ = control; }

 private:
  Control* focused_ = nullptr;
};

class Control {
 public:
  using Observer = std::function<void(Control&, Property)>;

  Control(std::string name, ControlKind kind) : name_(std::move(name)), kind_(kind) {}
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;
  virtual ~Control() = default;

  const std::string& name() const { return name_; }
  ControlKind kind() const { return kind_; }

  const Geometry& geometry() const { return geometry_; }
  void setGeometry(const Geometry& g) { assign(geometry_, g, Property::Geometry); }
  double left() const { return geometry_.left; }
  double top() const { return geometry_.top; }
  double width() const { return geometry_.width; }
  double height() const { return geometry_.height; }
  void setLeft(double v) { assign(geometry_.left, v, Property::Geometry); }
  void setTop(double v) { assign(geometry_.top, v, Property::Geometry); }
  void setWidth(double v) { assign(geometry_.width, v, Property::Geometry); }
  void setHeight(double v) { assign(geometry_.height, v, Property::Geometry); }

  bool enabled() const { return enabled_; }
  void setEnabled(bool v) { assign(enabled_, v, Property::Enabled); }
  bool visible() const { return visible_; }
  void setVisible(bool v) { assign(visible_, v, Property::Visible); }

  const std::string& toolTip() const { return toolTip_; }
  void setToolTip(std::string v) { toolTip_ = std::move(v); }
  int tabIndex() const { return tabIndex_; }  // -1: not in the tab order
  void setTabIndex(int v) { tabIndex_ = v; }

  // Raises the control in the z-order of its container.
  void bringToFront() { notify(Property::ZOrder); }

  void setFocusScope(FocusScope* scope) { focusScope_ = scope; }
  bool hasFocus() const { return focusScope_ != nullptr && focusScope_->focused() == this; }
  void setFocus() {
    if (focusScope_ != nullptr) focusScope_->setFocused(this);
    notify(Property::Focus);
  }
  // The front end reports where the focus went.
  void userFocused() {
    if (focusScope_ != nullptr) focusScope_->setFocused(this);
  }

  // One observer: the front end's widget binding.
  void setObserver(Observer observer) { observer_ = std::move(observer); }

 protected:
  void notify(Property p) {
    if (observer_) observer_(*this, p);
  }
  template <typename T>
  void assign(T& field, const T& value, Property p) {
    if (field == value) return;
    field = value;
    notify(p);
  }

 private:
  std::string name_;
  ControlKind kind_;
  Geometry geometry_;
  bool enabled_ = true;
  bool visible_ = true;
  std::string toolTip_;
  int tabIndex_ = -1;
  FocusScope* focusScope_ = nullptr;
  Observer observer_;
};

using ClickHandler = std::function<void()>;

class Label : public Control {
 public:
  explicit Label(std::string name) : Control(std::move(name), ControlKind::Label) {}

  const std::string& caption() const { return caption_; }
  // A view, so that the receive path can format into a fixed buffer and
  // assign without allocating once the caption's capacity suffices.
  void setCaption(std::string_view v) {
    if (caption_ == v) return;
    caption_.assign(v);
    notify(Property::Caption);
  }
  BorderStyle border() const { return border_; }
  void setBorder(BorderStyle v) { assign(border_, v, Property::Border); }
  // Opaque labels paint their back colour; transparent ones show the window behind.
  bool opaque() const { return opaque_; }
  void setOpaque(bool v) { assign(opaque_, v, Property::Colour); }
  const Colour& backColour() const { return backColour_; }
  void setBackColour(const Colour& v) { assign(backColour_, v, Property::Colour); }
  const Colour& foreColour() const { return foreColour_; }
  void setForeColour(const Colour& v) { assign(foreColour_, v, Property::Colour); }
  const Font& font() const { return font_; }
  void setFont(const Font& v) { assign(font_, v, Property::Geometry); }
  TextAlignment alignment() const { return alignment_; }
  void setAlignment(TextAlignment v) { alignment_ = v; }

  ClickHandler onClick;
  void userClick() {
    if (enabled() && onClick) onClick();
  }

 private:
  std::string caption_;
  BorderStyle border_ = BorderStyle::None;
  bool opaque_ = true;
  Colour backColour_;
  Colour foreColour_;
  Font font_;
  TextAlignment alignment_ = TextAlignment::Left;
};

class TextBox : public Control {
 public:
  explicit TextBox(std::string name) : Control(std::move(name), ControlKind::TextBox) {}

  const std::string& text() const { return text_; }
  void setText(std::string_view v) {
    if (text_ == v) return;
    text_.assign(v);
    caret_ = 0;
    notify(Property::Text);
  }
  // Typing in the front end: the model follows without echoing back.
  void userEdited(const std::string& v) { text_ = v; }

  const Colour& backColour() const { return backColour_; }
  void setBackColour(const Colour& v) { assign(backColour_, v, Property::Colour); }
  const Font& font() const { return font_; }
  void setFont(const Font& v) { assign(font_, v, Property::Geometry); }
  TextAlignment alignment() const { return alignment_; }
  void setAlignment(TextAlignment v) { alignment_ = v; }
  int maxLength() const { return maxLength_; }  // 0: no limit
  void setMaxLength(int v) { maxLength_ = v; }

  // Caret position; positions past the end stand after the last character.
  int caret() const { return caret_; }
  void setCaret(int position) {
    caret_ = position;
    notify(Property::Caret);
  }
  void userMovedCaret(int position) { caret_ = position; }

  std::function<void(int)> onKeyPress;  // character code; the text change itself is the front end's
  void userKeyPress(int characterCode) {
    if (enabled() && onKeyPress) onKeyPress(characterCode);
  }

 private:
  std::string text_;
  Colour backColour_ = Colour::system(Colour::Role::Window);
  Font font_;
  TextAlignment alignment_ = TextAlignment::Left;
  int maxLength_ = 0;
  int caret_ = 0;
};

class CheckBox : public Control {
 public:
  explicit CheckBox(std::string name) : Control(std::move(name), ControlKind::CheckBox) {}

  const std::string& caption() const { return caption_; }
  void setCaption(const std::string& v) { assign(caption_, v, Property::Caption); }

  int value() const { return value_; }  // 1 checked, 0 unchecked
  bool checked() const { return value_ != 0; }
  void setValue(int v) {
    if (value_ == v) return;
    value_ = v;
    notify(Property::Value);
    if (onClick) onClick();
  }

  ClickHandler onClick;
  void userClick() {
    if (enabled()) setValue(value_ == 0 ? 1 : 0);
  }

 private:
  std::string caption_;
  int value_ = 0;
};

// A drop-down list whose text cannot be typed, only chosen.
class ComboBox : public Control {
 public:
  explicit ComboBox(std::string name) : Control(std::move(name), ControlKind::ComboBox) {}

  const std::vector<std::string>& entries() const { return entries_; }
  int count() const { return static_cast<int>(entries_.size()); }
  // Clearing removes the selection too, and raises no Click.
  void clear() {
    if (entries_.empty() && selected_ == -1) return;
    entries_.clear();
    selected_ = -1;
    notify(Property::Entries);
  }
  void addItem(const std::string& entry) {
    entries_.push_back(entry);
    notify(Property::Entries);
  }

  int selectedIndex() const { return selected_; }  // -1: none
  void setSelectedIndex(int index) {
    if (index < -1 || index >= count() || index == selected_) return;
    selected_ = index;
    notify(Property::Selection);
    if (onClick) onClick();
  }
  // The selected entry, or empty.
  std::string text() const { return selected_ < 0 ? std::string() : entries_[selected_]; }

  ClickHandler onClick;
  void userSelect(int index) {
    if (enabled()) setSelectedIndex(index);
  }

 private:
  std::vector<std::string> entries_;
  int selected_ = -1;
};

class Button : public Control {
 public:
  explicit Button(std::string name) : Control(std::move(name), ControlKind::Button) {}

  const std::string& caption() const { return caption_; }
  void setCaption(const std::string& v) { assign(caption_, v, Property::Caption); }

  ClickHandler onClick;
  void userClick() {
    if (enabled() && onClick) onClick();
  }

 private:
  std::string caption_;
};

// Holds the chart's shapes, lines and labels; its inner drawing area is
// smaller than its outer size by its border.
class PictureBox : public Control {
 public:
  explicit PictureBox(std::string name) : Control(std::move(name), ControlKind::PictureBox) {}

  // Border width on each side, in twips (a sunken 3D border of 2 pixels).
  double borderTwips() const { return borderTwips_; }
  void setBorderTwips(double v) { borderTwips_ = v; }
  double scaleWidth() const { return width() - 2 * borderTwips_; }
  double scaleHeight() const { return height() - 2 * borderTwips_; }
  const Colour& backColour() const { return backColour_; }
  void setBackColour(const Colour& v) { assign(backColour_, v, Property::Colour); }

 private:
  double borderTwips_ = 0;
  Colour backColour_ = Colour::system(Colour::Role::ButtonFace);
};

// A rectangle filled solid.
class Shape : public Control {
 public:
  explicit Shape(std::string name) : Control(std::move(name), ControlKind::Shape) {}

  const Colour& fillColour() const { return fillColour_; }
  void setFillColour(const Colour& v) { assign(fillColour_, v, Property::Colour); }
  const Colour& borderColour() const { return borderColour_; }
  void setBorderColour(const Colour& v) { assign(borderColour_, v, Property::Colour); }

 private:
  Colour fillColour_;
  Colour borderColour_;
};

class Line : public Control {
 public:
  explicit Line(std::string name) : Control(std::move(name), ControlKind::Line) {}

  double x1() const { return x1_; }
  double y1() const { return y1_; }
  double x2() const { return x2_; }
  double y2() const { return y2_; }
  void setPoints(double x1, double y1, double x2, double y2) {
    if (x1 == x1_ && y1 == y1_ && x2 == x2_ && y2 == y2_) return;
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    notify(Property::Geometry);
  }
  const Colour& colour() const { return colour_; }
  void setColour(const Colour& v) { assign(colour_, v, Property::Colour); }

 private:
  double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  Colour colour_;
};

class Image : public Control {
 public:
  explicit Image(std::string name) : Control(std::move(name), ControlKind::Image) {}

  const std::string& picture() const { return picture_; }  // resource name
  void setPicture(std::string v) { picture_ = std::move(v); }

  ClickHandler onClick;
  void userClick() {
    if (enabled() && onClick) onClick();
  }

 private:
  std::string picture_;
};

// The periodic timer. The front end (or a test) calls fire() at each interval
// while it is enabled; the model only holds the settings.
class PeriodicTimer : public Control {
 public:
  explicit PeriodicTimer(std::string name) : Control(std::move(name), ControlKind::Timer) {
    setEnabled(false);
  }

  int interval() const { return interval_; }  // milliseconds
  void setInterval(int ms) { assign(interval_, ms, Property::Interval); }

  ClickHandler onTimer;
  void fire() {
    if (enabled() && onTimer) onTimer();
  }

 private:
  int interval_ = 100;
};

}  // namespace gpsdo::ui
