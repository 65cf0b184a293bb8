/*
 * Exercises the path that HID bytes take: a growing ring buffer, the channel that cuts incoming
 * bytes into reports for a callback, and the layer that searches for devices. The queue must be
 * opened before it takes bytes, and its reads are all or nothing. The channel keeps an incomplete
 * report until later bytes finish it. Searches and opening report success as 0, while the queue's
 * calls return true.
 */
#include "link/byte_queue.h"

#include <gtest/gtest.h>

#include <vector>

#include "link/hid_layer.h"
#include "link/serial_port.h"
#include "link/usb_channel.h"

namespace {

TEST(ByteQueue, NotReadyUntilOpened) {
  AaByteQueue q;
  q.Init(1024);
  const uint8_t b[3] = {1, 2, 3};
  EXPECT_FALSE(q.Put(b, 3));
  EXPECT_EQ(q.Count(), 0u);
  ASSERT_TRUE(q.Open());
  EXPECT_TRUE(q.Put(b, 3));
  // Closing discards the three bytes still held, so the count drops to zero and reading fails
  // again.
  q.Close();
  EXPECT_EQ(q.Count(), 0u);
  uint8_t out[3];
  EXPECT_FALSE(q.Get(out, 1));
}

TEST(ByteQueue, GrowsByItsStepAndWrapsAtTheEnd) {
  AaByteQueue q;
  q.Init(1024);
  q.Open();
  std::vector<uint8_t> ten(10, 7);
  ASSERT_TRUE(q.Put(ten.data(), ten.size()));
  EXPECT_EQ(q.Capacity(), 1024u);
  EXPECT_EQ(q.Space(), 1014u);
  // Move the read position near the end, then put across it.
  std::vector<uint8_t> fill(1000, 1);
  ASSERT_TRUE(q.Put(fill.data(), fill.size()));
  std::vector<uint8_t> sink(1005);
  // 1010 bytes went in and 1005 come out, leaving 5 ones and the write position at 1010. Of the
  // next 30 bytes, 14 fit before the end at 1024 and 16 go to the start, without growing.
  ASSERT_TRUE(q.Get(sink.data(), sink.size()));
  std::vector<uint8_t> wrap(30);
  for (size_t i = 0; i < wrap.size(); ++i) wrap[i] = static_cast<uint8_t>(100 + i);
  ASSERT_TRUE(q.Put(wrap.data(), wrap.size()));
  EXPECT_EQ(q.Capacity(), 1024u);
  std::vector<uint8_t> got(35);
  ASSERT_TRUE(q.Get(got.data(), got.size()));
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(got[i], 1);
  for (size_t i = 0; i < 30; ++i) EXPECT_EQ(got[5 + i], 100 + i);
}

TEST(ByteQueue, GrowingKeepsTheBytesInOrder) {
  AaByteQueue q;
  q.Init(16);
  q.Open();
  std::vector<uint8_t> a(12), b(10);
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint8_t>(i);
  for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<uint8_t>(50 + i);
  q.Put(a.data(), a.size());
  uint8_t skip[8];
  q.Get(skip, 8);
  // Four bytes (8 to 11) are held, so this put makes 14 and wraps. The next makes 24, which
  // exceeds 16 and adds one step of 16. Growing must put the wrapped part back in line.
  q.Put(b.data(), b.size());  // wraps, then needs to grow past 16
  q.Put(b.data(), b.size());
  EXPECT_EQ(q.Capacity(), 32u);
  uint8_t peek[4];
  ASSERT_TRUE(q.Peek(peek, 4));
  EXPECT_EQ(peek[0], 8);
  ASSERT_TRUE(q.Skip(4));
  std::vector<uint8_t> rest(20);
  ASSERT_TRUE(q.Get(rest.data(), rest.size()));
  EXPECT_EQ(rest[0], 50);
  EXPECT_EQ(rest[19], 59);
  EXPECT_EQ(q.Count(), 0u);
}

TEST(ByteQueue, GetOfMoreThanHeldFailsAndChangesNothing) {
  AaByteQueue q;
  q.Init(8);
  q.Open();
  const uint8_t b[3] = {1, 2, 3};
  q.Put(b, 3);
  uint8_t out[4] = {};
  EXPECT_FALSE(q.Get(out, 4));
  EXPECT_FALSE(q.Skip(4));
  EXPECT_EQ(q.Count(), 3u);
  // A refused read leaves the caller's buffer alone too, not just the queue.
  EXPECT_EQ(out[0], 0);
}

TEST(ByteQueue, ZeroGrowthStepCannotGrow) {
  AaByteQueue q;
  q.Init(0);
  q.Open();
  const uint8_t b[1] = {1};
  EXPECT_FALSE(q.Put(b, 1));
  // Reserve sets the room directly, so a queue with step 0 can still be used up to what was
  // reserved.
  EXPECT_TRUE(q.Reserve(4));
  EXPECT_TRUE(q.Put(b, 1));
}

TEST(ByteQueue, WriteReportsWithoutAHandleEmptiesTheQueue) {
  AaByteQueue q;
  q.Init(64);
  q.Open();
  std::vector<uint8_t> b(27, 5);
  q.Put(b.data(), b.size());
  // The 27 bytes are three whole 9-byte reports. Without a handle they are dropped, and the call
  // still returns true.
  EXPECT_TRUE(q.WriteReports(nullptr, 9));
  EXPECT_EQ(q.Count(), 0u);
}

std::vector<std::vector<uint8_t>> gReports;
// Copies each report, so the test can check it after Deliver has returned. The list is global
// because the callback is a plain function that cannot capture it.
void Collect(const uint8_t* r, size_t n, uintptr_t, uintptr_t) {
  gReports.emplace_back(r, r + n);
}

TEST(UsbChannel, ReportsReachTheReceiverWithoutTheirId) {
  AaUsbChannel channel;
  channel.Init(0x0D28, 0x0204, 0x0204, &Collect, 0, nullptr, 0);
  gReports.clear();
  const uint8_t bytes[13] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 9, 9, 9};
  channel.Deliver(bytes, 13);  // one whole 9-byte report and the start of the next
  ASSERT_EQ(gReports.size(), 1u);
  EXPECT_EQ(gReports[0].size(), 8u);
  EXPECT_EQ(gReports[0][0], 1);
  channel.SetOptions(false, false, false, true);
  const uint8_t more[5] = {9, 9, 9, 9, 9};
  // Four bytes of the second report are waiting, and these five complete its 9. The option set in
  // between already applies to it, so its id stays in front.
  channel.Deliver(more, 5);
  ASSERT_EQ(gReports.size(), 2u);
  EXPECT_EQ(gReports[1].size(), 9u);  // with its id
}

TEST(UsbChannel, OpenWithoutADeviceFailsAndStaysClosed) {
  AaUsbChannel channel;
  channel.Init(0x0D28, 0x0204, 0x0204, nullptr, 0, nullptr, 0);
  EXPECT_NE(channel.Open(), 0);
  EXPECT_FALSE(channel.IsOpen());
  uint8_t b[1];
  EXPECT_FALSE(channel.Read(b, 1));
}

TEST(HidLayer, SearchesMatchVendorAndProductRange) {
  ASSERT_TRUE(AaCommsInit());
  EXPECT_TRUE(AaHidIsLoaded());
  int calls = 0;
  // No device has vendor 0, however many the system holds.
  EXPECT_NE(AaHidEnumDevices(
                0, 0, 0xFFFF,
                [](const AaHidDeviceInfo&, void* c) {
                  ++*static_cast<int*>(c);
                  return 1;
                },
                &calls),
            0);
  EXPECT_EQ(calls, 0);
  AaHidDeviceInfo found;
  EXPECT_NE(AaHidFindDevice(0, 0, 0xFFFF, found, nullptr), 0);
  AaCommsTerm();
  EXPECT_FALSE(AaHidIsLoaded());
  AaHidHandle w = nullptr, r = nullptr;
  bool same = false;
  // /dev/null does exist, so the refusal comes from the unloaded layer and not from a bad path.
  EXPECT_FALSE(AaHidOpenPair("/dev/null", w, r, same));  // the layer is not loaded
}

}  // namespace
