#include "processor/PluginInfo.h"

PluginInfo::PluginInfo()
    : productName ("Torvane"),
      version ("1.0.0"), // names the data folder of every 1.x release, whatever the release's own version
      vendorFolderName ("KelmorAudio"),
      initialHeightFraction (0.75f),
      aspectRatio (1.5f),
      menuBarHeightFraction (0.09f),
      minimumWidth (720.0f),
      maximumWidth (1600.0f)
{
}
