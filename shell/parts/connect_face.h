#pragma once
// What the connections part asks of the board face: the board's name and layout number,
// its face and pin pictures and the connection record of each device. The boards
// library installs the real one; the default asks the application's board object
// through the App forwarders and leaves every device where it is.
#include <cstdint>

#include "base/text/tstring.h"
#include "platform/gdi/gdi_types.h"

class CcdConnect;
class CdwRoot;
class CsoObject;
struct CcdConnectLayout;

class CcdConnectFace {
 public:
  virtual ~CcdConnectFace() = default;
  virtual void BoardName(CxxTString& text);
  virtual int32_t LayoutNumber();
  // Fills the part's face geometry and sets its face and pin pictures.
  virtual void LoadPictures(CcdConnect& part);
  virtual bool GetFaceRect(const CcdConnect& part, RECT& rect);
  // False when the face has no record for the object.
  virtual bool GetConnectLayout(CcdConnect& part, const CsoObject* object,
                                CcdConnectLayout& layout) {
    return false;
  }
  // Paints the current page of the board's connection diagram through the view's drawer;
  // false when the face has none, and the drawer paints the connections itself.
  virtual bool DrawConnectPage(CcdConnect& part, CdwRoot& drawer, bool marks) { return false; }
};

CcdConnectFace& CcdConnectFaces();
// Not owned; null restores the default. Answers the one installed before.
CcdConnectFace* CcdSetConnectFace(CcdConnectFace* face);
// Whether one is installed (the start-up test asks; the defaults stay as they are).
bool CcdConnectFaceInstalled();
