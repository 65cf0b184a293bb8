#pragma once
// The property window of a radio receiver: numbers or texts, the sender-group and label
// filters, the sender group shown as its bar pattern and word (a click draws it anew in
// "Sender"), and, while a run simulates, a message to receive as if it came over the radio.
#include <cstdint>

#include "base/text/tstring.h"
#include "dialogs/object/property_window.h"
#include "uikit/button/button_window.h"
#include "uikit/button/owner_button.h"

class CsdMRadioRX;

// The sender group as a small bar pattern followed by its word.
class CdgIMRadioRXPatternFace final : public CwactButtonFace {
 public:
  void DrawFace(CwactDraw& draw, std::u16string_view text) const override;
  uint32_t pattern = 0;
};

class CdgIMRadioRXPatternButton final : public CwactButtonWithFace<CdgIMRadioRXPatternFace> {
 public:
  void SetPattern(uint32_t pattern);
  uint32_t GetPattern() const { return face.pattern; }
};

class CdgIMRadioSender;

// The editing grid of "Sender": a click in a column sets its bar from there down.
class CdgIMRadioSenderPatternButton final : public CaaButtonWindow {
 public:
  bool Attach(CdgIMRadioSender* dialog, int id);

 protected:
  void DrawItem(const DRAWITEMSTRUCT& item) override;
  void Click() override;

 private:
  CdgIMRadioSender* m_dialog = nullptr;
  wxPoint m_lastUp;
};

// "Sender", modal: the pattern of a sender group drawn with the mouse, and its word.
class CdgIMRadioSender final : public CxDialog {
 public:
  static constexpr unsigned kTemplate = 675;
  static constexpr int kIdGrid = 1973;
  static constexpr int kIdWord = 1516;

  CdgIMRadioSender();
  void SetPattern(uint32_t pattern) { m_pattern = pattern; }
  uint32_t GetPattern() const { return m_pattern; }

 protected:
  bool OnInitDialog() override;
  bool DoDataExchange(bool save) override;

 private:
  uint32_t m_pattern = 0;
  CdgIMRadioSenderPatternButton* m_grid = nullptr;
};

class CdgIMRadioRX final : public CdgPObject {
 public:
  static constexpr unsigned kTemplate = 674;
  static constexpr int kIdNumber = 1971;
  static constexpr int kIdText = 1516;
  static constexpr int kIdSenderFilter = 1956;
  static constexpr int kIdSender = 1506;
  static constexpr int kIdLabelFilter = 1925;
  static constexpr int kIdLabel = 1505;
  static constexpr int kIdReceiveLabel = 1500;
  static constexpr int kIdReceive = 1501;
  static constexpr size_t kLabelChars = 12;

  CdgIMRadioRX(CsoObject* object, CWrenDoc* document);
  bool Open() override;
  void OnDocumentUpdate(const void* sender, int32_t hint, void* hintObject) override;

  CdgIMRadioRXPatternButton* GetPatternButton() const { return m_pattern; }

 protected:
  bool OnInitDialog() override;
  bool DoDataExchange(bool save) override;
  // Enter in the message to receive hands it to the receiver.
  void OnOK() override;

 private:
  CsdMRadioRX* Receiver() const;
  void Arrange();
  void OnTitle();
  void OnMode(bool text);
  void OnSenderFilter();
  void OnLabelFilter();
  void OnLabel();
  void OnSender();
  void OnReceive();

  CxxTString m_title;
  CxxTString m_label;
  CdgIMRadioRXPatternButton* m_pattern = nullptr;
};
