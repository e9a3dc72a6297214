/* Resource ids of the import settings dialog: its resource script, its code and the hosts that */
/* answer it speak of it by these. Preprocessor definitions only: the resource compilers read it. */
#ifndef IMPORT_DLG_IDS_H
#define IMPORT_DLG_IDS_H

#define IDD_IMPORT_SETTINGS 15000 /* the dialog "-- Impostazioni import --" */
#define IDC_STATION_NAME 15001    /* drop-down list of the point names */
#define IDC_GROUND_POINT 15002    /* radio button "punto a terra" */
#define IDC_PHASE_CENTRE 15003    /* radio button "centro di fase" */

#ifndef IDOK
#define IDOK 1
#endif
#ifndef IDCANCEL
#define IDCANCEL 2
#endif
#ifndef IDC_STATIC
#define IDC_STATIC (-1) /* a control without an id */
#endif

#endif
