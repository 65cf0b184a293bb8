#pragma once
// The creation bars' windows: tool bars whose buttons create scene objects, a click sending
// the creation command and a drag off the bar the matching drag command. The first family
// takes its images from the creation strips, the second draws them from the default
// pictures of the device kinds. Each shows only in Design mode, in the views it serves and,
// for the gate bar and the drawn bars, while it is wanted.
#include <functional>

#include "editing/creation/creation_bars.h"
#include "views/frame/tool_bar.h"

class CcdMedia;
class CscSystem;

class CBarCreate : public CWrenBar {
 public:
  // The frame's active system (null for none) and its run and view modes.
  struct Modes {
    CscSystem* system = nullptr;
    int32_t runMode = 0;
    int32_t viewMode = 0;
  };
  using ModeSource = std::function<Modes()>;

  CBarCreate(CcvCreationBar bar, int32_t largeToolBars, ModeSource modes);

  int32_t GetCommandCount() const override;
  int32_t GetCommand(int32_t index) const override;
  int32_t GetDragCommand(int32_t command) const override;
  bool CreateBar(wxWindow* parent) override;
  bool ShouldShow() const override;
  // A mode change shows or hides the bar and keeps its wanted flag.
  void UpdateShow() override;
  // Hiding the bar clears its wanted flag.
  void ShowBar(bool show) override;
  bool LayoutButtons() override;
  bool LoadImages() override;

  CcvCreationBar GetKind() const { return m_bar; }
  int32_t GetBarId() const { return CcvCreationBarOf(m_bar).id; }
  bool IsWanted() const { return m_wanted != 0; }
  void SetWanted(bool wanted) { m_wanted = wanted ? 1 : 0; }

 protected:
  Modes CurrentModes() const { return m_modes ? m_modes() : Modes{}; }
  // The bar's list with the separators at the option's width, none at either end.
  std::vector<CvwListEntry> SpacedList(int32_t separator) const;

 private:
  CcvCreationBar m_bar;
  ModeSource m_modes;
  int32_t m_wanted = 0;
};

class CBarInput final : public CBarCreate {
 public:
  CBarInput(int32_t largeToolBars, ModeSource modes)
      : CBarCreate(CcvCreationBar::kInput, largeToolBars, std::move(modes)) {}
};

class CBarOutput final : public CBarCreate {
 public:
  CBarOutput(int32_t largeToolBars, ModeSource modes)
      : CBarCreate(CcvCreationBar::kOutput, largeToolBars, std::move(modes)) {}
};

class CBarLine final : public CBarCreate {
 public:
  CBarLine(int32_t largeToolBars, ModeSource modes)
      : CBarCreate(CcvCreationBar::kLine, largeToolBars, std::move(modes)) {}
};

// The gate bar: its own image sizes by the option, its list without separators.
class CBarGate final : public CBarCreate {
 public:
  CBarGate(int32_t largeToolBars, ModeSource modes)
      : CBarCreate(CcvCreationBar::kGate, largeToolBars, std::move(modes)) {}
  const CvwBarSizes& GetSizes() const override;
  bool LayoutButtons() override;
};

// The bars whose images are the device kinds' default pictures, drawn from the active
// system's document at a side fitted to the screen.
class CBarGenCreate : public CBarCreate {
 public:
  using CBarCreate::CBarCreate;
  const CvwBarSizes& GetSizes() const override { return m_sizes; }
  bool LoadImages() override { return BuildButtons(); }
  bool LayoutButtons() override;
  bool BuildButtons();
  int32_t GetSeparatorWidth() const { return m_separator; }
  // The strip of the bar's buttons in list order, each the default picture of its kind on
  // the key colour, s pixels square; invalid when it cannot be made.
  wxBitmap DrawKindImages(CcdMedia* media, int s) const;

 protected:
  // Drawn images are numbered by the buttons in list order; the creation strip that stands
  // in without a system is in table order.
  int32_t ImageOf(int32_t ordinal, int32_t index) const override {
    return m_drawn ? ordinal : index;
  }

 private:
  bool m_drawn = false;
  CvwBarSizes m_sizes = CvwBarSizesFor(2);
  int32_t m_separator = 24;
};

class CBarSensor final : public CBarGenCreate {
 public:
  CBarSensor(int32_t largeToolBars, ModeSource modes)
      : CBarGenCreate(CcvCreationBar::kSensor, largeToolBars, std::move(modes)) {}
};

class CBarDevice final : public CBarGenCreate {
 public:
  CBarDevice(int32_t largeToolBars, ModeSource modes)
      : CBarGenCreate(CcvCreationBar::kDevice, largeToolBars, std::move(modes)) {}
};

class CBarModule final : public CBarGenCreate {
 public:
  CBarModule(int32_t largeToolBars, ModeSource modes)
      : CBarGenCreate(CcvCreationBar::kModule, largeToolBars, std::move(modes)) {}
};
