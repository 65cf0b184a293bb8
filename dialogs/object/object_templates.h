#pragma once
// The templates of the object dialogs, compiled into the program; loaded into the toolkit's
// resources once.
void CdgLoadObjectTemplates();
