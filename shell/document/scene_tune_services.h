#pragma once
// The shell's side of what the piezo sounder asks of the media library: the tune player
// that plays a tune's notes as generated tones. Installed by the application at start-up,
// and by tests.
class CsoTuneServices;

// Answers the services installed before.
CsoTuneServices* CcdInstallSceneTuneServices();
