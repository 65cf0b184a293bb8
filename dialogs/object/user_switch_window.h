#pragma once
// The property window of a screen button or screen switch: its name, button or switch, and
// in Design mode the eight picture styles it can show, each on a picture button.
#include <array>
#include <cstdint>

#include "base/text/tstring.h"
#include "dialogs/object/property_window.h"

class CaaMedia;
class CsdUserSwitch;
class CwactButtonMedia;

class CdgIUserSwitch final : public CdgPObject {
 public:
  static constexpr unsigned kTemplate = 655;
  static constexpr int kIdFirstStyle = 1957;
  static constexpr int kStyles = 8;
  static constexpr int kIdButton = 1974;
  static constexpr int kIdSwitch = 1975;

  CdgIUserSwitch(CsoObject* object, CWrenDoc* document);
  ~CdgIUserSwitch() override;
  bool Open() override;
  void OnDocumentUpdate(const void* sender, int32_t hint, void* hintObject) override;

  // The picture a style's button shows now: (style, 1) for the current style, else
  // (style, 0); null when its file did not load.
  CaaMedia* ShownPicture(int32_t style) const;
  // "sUserButton<style><j>.svg".
  static CxxTString PictureName(int32_t style, int32_t j);

 protected:
  bool OnInitDialog() override;
  bool DoDataExchange(bool save) override;

 private:
  CsdUserSwitch* Device() const;
  void Arrange();
  void OnTitle();
  void OnStyle(int32_t style);
  void OnKind(bool toSwitch);

  CxxTString m_title;
  int32_t m_style = 0;
  std::array<CwactButtonMedia*, kStyles> m_buttons{};
  std::array<std::array<CaaMedia*, 2>, kStyles> m_pictures{};
};
