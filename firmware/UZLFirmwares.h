#pragma once

#include <QString>

// One entry of the maker's firmware catalogue. Its JSON form, on the wire and
// in TabFirmwares.Data, is an object with the members brd_model (number),
// fmw_version (number), fmw_file (string: the image's download URL) and
// fmw_date (string, shown as it is), written in that order.
class TZLFirmwares
{
public:
    int Fbrd_model = 0;
    int Ffmw_version = 0;
    QString Ffmw_file;
    QString Ffmw_date;

    // Takes the four fields from one JSON object text; a member that is
    // missing (or not of its type) reads as zero or empty. False, with this
    // entry unchanged, when the text is not a JSON object.
    bool FromJson(const QString &value);
    // The JSON form above, compact.
    QString ToJson() const;
};
