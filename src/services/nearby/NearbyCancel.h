#pragma once

// Set by the sending screen to stop a send; the sender looks at it before every chunk.
struct NearbyCancel
{
    bool cancelled = false;
};
