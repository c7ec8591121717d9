/*
 * Loads and saves a broom's record as unlabelled text fields, the name first and then five
 * integers, so both methods must keep the same field order.
 */
#include "data/BroomInfo.h"

#include "data/TableFile.h"
#include "data/TextFields.h"

BroomInfo::BroomInfo() {
  SetTextField(broomName, "noname");
}

void BroomInfo::Load(const std::string& name) {
  *this = BroomInfo();
  TableFile file;
  std::string text;
  file.ReadText(name, text);
  FieldReader fields(text);
  fields.ReadText(broomName);
  fields.ReadInt(topSpeed);
  fields.ReadInt(acceleration);
  fields.ReadInt(braking);
  fields.ReadInt(controllability);
  fields.ReadInt(price);
}

bool BroomInfo::Save(const std::string& name) const {
  std::string text = CleanField(FieldText(broomName));
  // The default numbers give 1, 2, 3, 4, 5, with a tab after each, the last included.
  AppendFormatted(text, "\t%d\t%d\t%d\t%d\t%d\t", topSpeed, acceleration, braking, controllability,
                  price);
  TableFile file;
  return file.WriteText(name, text);
}
