// The plug-in's entry: registration of "plug-in-frov-qt" and dispatch of the run modes.
#include <libgimp/gimp.h>

#include <QByteArray>
#include <QString>

#include "frov_qt/host/gegl_start.h"
#include "frov_qt/host/gimp_layers.h"
#include "frov_qt/host/launchers.h"
#include "frov_qt/processing/identity.h"
#include "frov_qt/processing/logger.h"

#ifndef FROV_QT_MAKER
#define FROV_QT_MAKER "The FROV developers"
#endif

namespace {

void frov_qt_query();
void frov_qt_run(const gchar *name, gint nparams, const GimpParam *param, gint *nreturn_vals,
                 GimpParam **return_vals);

// The two null entries are the init and quit hooks, which this plug-in does without. MAIN() refers
// to this table by its exact name.
const GimpPlugInInfo PLUG_IN_INFO = {nullptr, nullptr, frov_qt_query, frov_qt_run};

void frov_qt_query() {
  // An entry's position is the index that frov_qt_run reads in param: image is 1, input 3, output
  // 4 and command 5. Inserting or moving an entry means changing those indexes and the tests for
  // six parameters too.
  static GimpParamDef args[] = {
      {GIMP_PDB_INT32, (gchar *)"run_mode", (gchar *)"Interactive, non-interactive"},
      {GIMP_PDB_IMAGE, (gchar *)"image", (gchar *)"Input image"},
      {GIMP_PDB_DRAWABLE, (gchar *)"drawable", (gchar *)"Input drawable (unused)"},
      {GIMP_PDB_INT32, (gchar *)"input",
       (gchar *)"Input layers mode, when non-interactive (0=none, 1=active, 2=all, 3=active & below, "
                "4=active & above, 5=all visibles, 6=all invisibles, 7=all visibles (decr.), "
                "8=all invisibles (decr.), 9=all (decr.))"},
      {GIMP_PDB_INT32, (gchar *)"output",
       (gchar *)"Output mode, when non-interactive (0=in place,1=new layers,2=new active layers,3=new image)"},
      {GIMP_PDB_STRING, (gchar *)"command", (gchar *)"FROV command string, when non-interactive"},
  };
  const QByteArray blurb = QString("FROV-Qt (%1)").arg(FrovQt::frovVersionString()).toLatin1();
  gimp_install_procedure("plug-in-frov-qt", blurb.constData(), blurb.constData(), FROV_QT_MAKER, FROV_QT_MAKER,
                         "2017", "_FROV-Qt...", "RGB*, GRAY*", GIMP_PLUGIN, G_N_ELEMENTS(args), 0, args, nullptr);
  gimp_plugin_menu_register("plug-in-frov-qt", "<Image>/Filters");
}

// Outcome for arguments refused before a launcher starts; frov_qt_run passes the message back as
// the second return value.
FrovQt::RunOutcome callingError(const QString &message) {
  FrovQt::RunOutcome outcome;
  outcome.status = FrovQt::RunOutcome::CallingError;
  outcome.message = message;
  return outcome;
}

// ExecutionError takes the default branch, and so would a status added later: an unmapped one is
// reported as a failure, not as a success.
GimpPDBStatusType statusOf(FrovQt::RunOutcome::Status status) {
  switch (status) {
    case FrovQt::RunOutcome::Success: return GIMP_PDB_SUCCESS;
    case FrovQt::RunOutcome::CallingError: return GIMP_PDB_CALLING_ERROR;
    case FrovQt::RunOutcome::Cancelled: return GIMP_PDB_CANCEL;
    default: return GIMP_PDB_EXECUTION_ERROR;
  }
}

void frov_qt_run(const gchar *, gint nparams, const GimpParam *param, gint *nreturn_vals, GimpParam **return_vals) {
  // The status and, after a failure, its message as the editor's second return value.
  static GimpParam values[2];
  // The second return value points into these bytes and is read after frov_qt_run has returned, so
  // they must outlive the call; a local array would leave that pointer dangling.
  static QByteArray message;
  FROV_QT_TIME_STEP("plug-in run");
  // Without parameters the mode becomes -1, which no case matches, so the call ends as a calling
  // error and param is never indexed.
  const gint32 runMode = nparams > 0 ? param[0].data.d_int32 : -1;
  // A windowless run touches the layers of its one image only, so it knows before GEGL starts
  // whether any of their pixels would need babl's conversions.
  FrovQt::Gimp::startGegl(runMode == GIMP_RUN_NONINTERACTIVE && nparams >= 6 &&
                          FrovQt::Gimp::ownConversionsCarry(param[1].data.d_image));
  gimp_plugin_enable_precision();
  FROV_QT_TIME_STEP("gegl");
  *nreturn_vals = 1;
  *return_vals = values;
  values[0].type = GIMP_PDB_STATUS;

  FrovQt::RunOutcome outcome;
  switch (runMode) {
    case GIMP_RUN_INTERACTIVE:
      // launchPlugin() takes no image argument, so the id travels through this shared variable and
      // has to be set before the launch.
      FrovQt::Gimp::currentImage = param[1].data.d_image;
      outcome = launchPlugin();
      break;
    case GIMP_RUN_NONINTERACTIVE:
      // The count is tested first because the branches after it index param up to 5. The modes are
      // checked as plain integers and cast to their enums only once both have passed.
      if (nparams < 6) outcome = callingError("plug-in-frov-qt takes six parameters when non-interactive.");
      else if (!FrovQt::isValidInputMode(param[3].data.d_int32))
        outcome = callingError(QString("Invalid input layers mode %1 (0 to 9).").arg(param[3].data.d_int32));
      else if (!FrovQt::isValidOutputMode(param[4].data.d_int32))
        outcome = callingError(QString("Invalid output mode %1 (0 to 3).").arg(param[4].data.d_int32));
      else {
        FrovQt::Gimp::currentImage = param[1].data.d_image;
        outcome = launchPluginHeadless(param[5].data.d_string, (FrovQt::InputMode)param[3].data.d_int32,
                                       (FrovQt::OutputMode)param[4].data.d_int32);
      }
      break;
    case GIMP_RUN_WITH_LAST_VALS:
      FrovQt::Gimp::currentImage = param[1].data.d_image;
      outcome = launchPluginHeadlessUsingLastParameters();
      break;
    default: outcome = callingError(QString("Invalid run mode %1 (0 to 2).").arg(runMode)); break;
  }

  values[0].data.d_status = statusOf(outcome.status);
  // Success and a cancelled run send back the status alone; closing the window without a result is
  // no error and carries no message.
  if (outcome.status == FrovQt::RunOutcome::ExecutionError || outcome.status == FrovQt::RunOutcome::CallingError) {
    message = outcome.message.toUtf8();
    *nreturn_vals = 2;
    values[1].type = GIMP_PDB_STRING;
    values[1].data.d_string = message.data();
  }
  FROV_QT_TIME_STEP("plug-in return");
}

}  // namespace

// Expands to the program's main, which hands PLUG_IN_INFO to libgimp, so it stands outside the
// unnamed namespace.
MAIN()
