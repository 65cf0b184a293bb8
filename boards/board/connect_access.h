#pragma once
// What the board faces read and set of a system's connections part: its objects in item
// order, its current page, its pictures and its face rectangle record. The default works
// on the part itself; tests install a fake that answers for a list of their own.
#include <cstdint>

class CaaMedia;
class CaaMediaManager;
class CcdConnect;
class CsoObject;
struct CmbFaceLayout;

class CmbConnectAccess {
 public:
  virtual ~CmbConnectAccess() = default;
  virtual int32_t ItemCount(CcdConnect* part);
  // The model object of item n, or null.
  virtual CsoObject* ItemObject(CcdConnect* part, int32_t n);
  virtual int32_t CurrentPage(CcdConnect* part);
  // The part's layout pass (CcdConnect::GetLayoutPass), 0 outside one: what a face finds of
  // the items during one pass holds for all of it.
  virtual uint64_t LayoutPass(CcdConnect* part);
  virtual void ReleasePictures(CcdConnect* part);
  virtual CaaMedia* FacePicture(CcdConnect* part);
  virtual CaaMedia* PinPicture(CcdConnect* part, int32_t n);
  virtual void SetFacePicture(CcdConnect* part, CaaMedia* item);
  virtual void SetPinPicture(CcdConnect* part, int32_t n, CaaMedia* item);
  // The document's media manager, or null when the part belongs to no document.
  virtual CaaMediaManager* MediaManager(CcdConnect* part);
  // Stores the face's scaled rectangle record in the part.
  virtual void SetFaceRect(CcdConnect* part, const CmbFaceLayout& rect);
};

CmbConnectAccess& CmbConnect();
// Not owned; null restores the default. Answers the one installed before.
CmbConnectAccess* CmbSetConnectAccess(CmbConnectAccess* access);
