#pragma once
// The property window of a micro:bit gesture input: its name and, in Design mode, the
// gesture it reports, which renames it after the gesture.
#include <cstdint>

#include "base/text/tstring.h"
#include "dialogs/object/property_window.h"

class CsdGesture;

class CdgIGesture final : public CdgPObject {
 public:
  static constexpr unsigned kTemplate = 672;
  static constexpr int kIdGesture = 1734;

  CdgIGesture(CsoObject* object, CWrenDoc* document);
  bool Open() override;
  void OnDocumentUpdate(const void* sender, int32_t hint, void* hintObject) override;

  // The device kind of a place in the list, and back (-1: not in the list).
  static int32_t KindAt(int32_t position);
  static int32_t PositionOf(int32_t kind);

 protected:
  bool OnInitDialog() override;
  bool DoDataExchange(bool save) override;

 private:
  CsdGesture* Gesture() const;
  void Arrange();
  void OnTitle();
  void OnGesture();

  CxxTString m_title;
  int32_t m_kind = 0;
};
