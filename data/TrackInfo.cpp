#include "data/TrackInfo.h"

#include "data/TableFile.h"
#include "data/TextFields.h"

TrackInfo::TrackInfo() {
  SetTextField(trackName, "noname");
  SetTextField(countryName, "nocountry");
  SetTextField(bestName3, "noname1");
  SetTextField(bestName4, "noname2");
  SetTextField(bestName5, "noname3");
}

void TrackInfo::Load(const std::string& name) {
  *this = TrackInfo();
  TableFile file;
  std::string text;
  file.ReadText(name, text);
  FieldReader fields(text);
  fields.ReadText(trackName);
  fields.ReadText(countryName);
  fields.ReadInt(trackLength);
  fields.ReadInt(openingYear);
  for (int32_t& n : bestTime3) fields.ReadInt(n);
  fields.ReadText(bestName3);
  for (int32_t& n : bestTime4) fields.ReadInt(n);
  fields.ReadText(bestName4);
  for (int32_t& n : bestTime5) fields.ReadInt(n);
  fields.ReadText(bestName5);
}

std::string TrackInfoFileName(int32_t track) {
  return "cfg\\track" + std::to_string(track) + ".inf";
}

bool TrackInfo::Save(const std::string& name) const {
  std::string text;
  auto addText = [&](const auto& field) { text += CleanField(FieldText(field)) + '\t'; };
  auto addTime = [&](const int32_t(&time)[3]) {
    AppendFormatted(text, "%d\t%d\t%d\t", time[0], time[1], time[2]);
  };
  addText(trackName);
  addText(countryName);
  AppendFormatted(text, "%d\t%d\t", trackLength, openingYear);
  addTime(bestTime3);
  addText(bestName3);
  addTime(bestTime4);
  addText(bestName4);
  addTime(bestTime5);
  addText(bestName5);
  TableFile file;
  return file.WriteText(name, text);
}
