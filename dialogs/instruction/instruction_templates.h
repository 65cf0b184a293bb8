#pragma once
// The templates of the sentence and condition dialogs, compiled into the program; loaded
// into the toolkit's resources once.
void CdgLoadInstructionTemplates();
