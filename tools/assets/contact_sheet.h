// A contact sheet: every object of a data file on one PNG picture, for
// reviewing the art at a glance.
#pragma once

// Loads the data file and writes the sheet; returns 0 on success.
int render_contact_sheet(const char *dat_path, const char *png_path);
