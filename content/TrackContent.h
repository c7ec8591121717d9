#pragma once

#include <string>
#include <vector>

#include "content/Courses.h"
#include "platform/image/Image.h"

namespace content {

// The files of the seventeen courses, made from their definitions: the track
// files "cfg\track1.crp" .. "cfg\track17.crp" (every key of the track
// settings, encrypted with the track-file key), the point
// files "POINTS/<name>.txt" (z y x, one point a line) and
// "POINTS/<name>_inside.txt" (the flags' pairs along the inside of the
// course), the radar maps "textures/map_<name>.tga", the tree pictures the
// tracks name, and the lights file "lights1.txt".
int WriteCourseFiles(const std::string& folder);

// The plain text of track `track`'s track file.
std::string TrackFileText(int track);

// The names a track's settings give its files, after the course's name.
std::string HeightMapName(int track);   // "01-melburn.bmp"
std::string AiPointsName(int track);    // "01-melburn.txt"
std::string FlagPointsName(int track);  // "01-melburn_inside.txt"
std::string RadarMapName(int track);    // "map_01-melburn.tga"

// The flag line of a course: pairs of points along the inside of its turns,
// the first of each pair where a flag stands, near the ground.
std::vector<Vec3> FlagPoints(int track);

// The radar map of a track: its landscape seen from above with the course
// drawn on it, rows along the world's x and columns along its z, as in the
// height map.
platform::image::Image RadarMapPicture(int track);

// The picture of a tree kind, "<name>.tga"; rows from the top, alpha cut out.
platform::image::Image TreePicture(const std::string& name);

// The text of "lights1.txt".
std::string LightsText();

// The text of a point file holding `points`.
std::string PointFileText(const std::vector<Vec3>& points);

}  // namespace content
