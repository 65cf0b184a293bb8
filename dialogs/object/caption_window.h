#pragma once
// The two editors of texts: "Caption", the property window of a caption in the scene (its
// text and two layout switches, written into the caption as the user types), and
// "Condition Text", the modal dialog over the words that follow a device's name in the
// sentences' tests.
#include <cstdint>

#include "base/text/tstring.h"
#include "dialogs/object/property_window.h"
#include "uikit/dialog/dialog_base.h"

class CsoCaption;

class CdgCaption final : public CdgPObject {
 public:
  static constexpr unsigned kTemplate = 618;
  static constexpr int kIdText = 1556;
  static constexpr int kIdAutoSize = 1669;
  static constexpr int kIdCentre = 1670;
  static constexpr int kMaxText = 4096;

  CdgCaption(CsoObject* object, CWrenDoc* document);

  bool Open() override { return Create(kTemplate); }
  // Open, the window never reloads from the model: what the user types stays.
  void OnDocumentUpdate(const void* sender, int32_t hint, void* hintObject) override;

 protected:
  bool OnInitDialog() override;
  bool DoDataExchange(bool save) override;

 private:
  CsoCaption* Caption() const;
  void OnText();
  void OnAutoSize();
  void OnCentre();

  CxxTString m_text;
  bool m_autoSize = false;
  bool m_centre = false;
  bool m_initialised = false;
};

class CdgCText final : public CaaDialog {
 public:
  static constexpr unsigned kTemplate = 199;
  // The edits of phrases 1-4 and 7-17; 5 and 6 (stays on, stays off) have none.
  static constexpr int kPhraseEdits[17] = {1274, 1275, 1276, 1277, 0,    0,    1280, 1281, 1282,
                                           1283, 1284, 1285, 1286, 1287, 1288, 1289, 1290};

  explicit CdgCText(wxWindow* parent);
  // The phrases of tests 1 to 17, edited in place on OK.
  bool Run(CxxTString (&phrases)[17]);

 protected:
  bool DoDataExchange(bool save) override;

 private:
  CxxTString m_phrases[17];
};
