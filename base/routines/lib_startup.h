#pragma once
// Start-up and shut-down of the routines, and the serial comms module they start.

// The board link's comms module, installed by the link; with none installed the comms
// start succeeds and the buffer sizes are 0.
struct AaCommsServices {
  bool (*init)() = nullptr;
  void (*term)() = nullptr;
  int (*receiveBufferSize)() = nullptr;
  int (*transmitBufferSize)() = nullptr;
  bool (*isUsb)() = nullptr;
};
// Null removes them. The structure is copied.
void AaSetCommsServices(const AaCommsServices* services);
// Whether one is installed (the start-up test asks; the defaults stay as they are).
bool AaCommsInstalled();

bool AaLibStartup();
void AaLibShutdown();
bool AaLibStarted();
int AaSerialReceiveBufferSize();
int AaSerialTransmitBufferSize();

// Clears the started flag so a test can run the start-up again.
void AaResetLibStartupForTesting();
