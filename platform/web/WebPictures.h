#pragma once
// Pictures decoded by the browser, off the game thread: each file is handed to createImageBitmap
// as it is wanted, and its pixels read back exactly (straight alpha, through WebGL) when the game
// takes it; one the browser has not finished by then is decoded by the game as usual.
#include "frost/image.h"

namespace web {

class WebPictures : public frost::PictureDecoder {
public:
    WebPictures();
    void start(const std::string& path) override;
    bool ready(const std::string& path) override;
    bool decode(const std::string& path, frost::Image& out, std::string* error) override;
    void forget(const std::string& path) override;
};

}  // namespace web
