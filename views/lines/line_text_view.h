#pragma once
// The base of the two views that show the program as text (the program lines pane and the
// "Program Script" window): one text layout bound to the view and the document's system
// before every pass, painted over the update area, with scroll sizes from the layout that
// keep the top line, and a re-layout only when a hint may have changed the text.
#include <cstdint>

#include "drawing/text/text_layout.h"
#include "shell/document/document.h"
#include "uikit/print/printing.h"
#include "views/base/view.h"

class CcvText : public CcvView,
                public CdwTextView,
                public CWrenDocListener,
                public CaaPrintSource {
 public:
  CcvText(wxWindow* parent, int paneId, CWrenDoc& document);
  ~CcvText() override;

  CWrenDoc& GetDocument() const { return m_document; }
  CdwTextDC& GetTextDC() { return m_text.GetDC(); }

  virtual SIZE GetTextExtent();
  void UpdateScrollSizes();
  // Hit-tests a client point; the result stays in the context's hitModule and hitSentence.
  void HitTestAt(POINT device);
  void Rebind();
  void Repaint() { wxWindow::Refresh(false); }

  // CcvView.
  void OnDraw(HDC dc, const RECT& deviceClip) override;
  void OnSizeChanged(bool refit) override;
  // CdwTextView.
  HDC GetPreparedWindowDC() override;
  void ReleaseWindowDC(HDC dc) override;
  RECT GetClientRect() override;
  SIZE GetTrueClientSize() override;
  void SetPageCount(int32_t count) override { m_pageCount = count; }
  // CWrenDocListener.
  void OnDocumentUpdate(const void* sender, int32_t hint, CsoObject* object) override;
  virtual void OnUpdate(const void* sender, int32_t hint, CsoObject* object);
  virtual void OnInitialUpdate();

  // Printing page by page: the pages counted on the printer's context (hint 14), then each
  // page laid out and drawn from where the one before it ended.
  int32_t GetPageCount() const { return m_pageCount; }
  void OnPrint(HDC dc, int32_t page);
  void OnFilePrint();
  void OnFilePrintPreview();
  // While this view's preview shows, the hints that may change the program text draw its
  // pages again.
  void UpdatePreview(int32_t hint, CsoObject* object);
  // Set when the window was opened only to print or preview this view: it closes when the
  // printing or the preview ends.
  void SetCloseAfterPrint(bool close) { m_closeAfterPrint = close ? 1 : 0; }
  bool GetCloseAfterPrint() const { return m_closeAfterPrint != 0; }
  // CaaPrintSource.
  int32_t BeginPrinting(HDC page) override;
  void PrintPage(HDC dc, int32_t page) override { OnPrint(dc, page); }

 protected:
  CdwText m_text;

 private:
  bool AnyModuleModified() const;
  void Relayout();
  void LayoutForPrinter(HDC dc);
  void EndPrinting();

  CWrenDoc& m_document;
  int32_t m_pageCount = 1;
  uint8_t m_closeAfterPrint = 0;
};

// Shows a module in the System or Scene view (in Design mode, not in Connections) and
// makes a sentence its current one when the index is one of its sentences.
void CcvShowObjectInView(CWrenDoc& document, CsoObject* object, int32_t sentence);
