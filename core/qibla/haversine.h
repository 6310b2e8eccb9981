#pragma once

// Great-circle geometry on a sphere of radius 6371 km. Degrees in, north and
// east positive.

// Distance in kilometres. Both latitudes come first, then both longitudes.
double haversineDistance(double lat1, double lat2, double lng1, double lng2);

// Initial great-circle bearing from the observer towards the Kaaba, degrees
// clockwise from true north in [0, 360). The caller checks the position.
double qiblaBearing(double latitude, double longitude);

// Whether a position can be used: both coordinates finite, the latitude in
// −90..90 and the longitude in −180..180 (bounds included).
bool isUsablePosition(double latitude, double longitude);
