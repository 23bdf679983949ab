#pragma once

// The place of a row in a table, or of an item in a collection view.
struct IndexPath
{
    int section = 0;
    int row = 0; // also the item of a collection view
    bool operator==(const IndexPath &other) const { return section == other.section && row == other.row; }
};
