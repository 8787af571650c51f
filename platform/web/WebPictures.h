#pragma once
// Pictures decoded off the game thread, by two web workers: each file is handed to them as it is
// wanted, and its pixels (straight alpha, exactly as the game's decoder gives them) are copied in
// when the game takes it; one they have not finished by then, or cannot read, is decoded by the
// game as usual. No GL call is made for it: one that waits for the GPU would cost the frame all
// the drawing the GPU has still to do.
#include "frost/image.h"

namespace web {

class WebPictures : public frost::PictureDecoder {
public:
    WebPictures();
    void start(const std::string& path) override;
    bool ready(const std::string& path) override;
    bool decode(const std::string& path, frost::Image& out, std::string* error) override;
    void forget(const std::string& path) override;

    // So far, for the bench: pictures the game decoded itself, and the time taking pixels took
    // (copying the workers' in, or decoding).
    long decodedHere() const { return decodedHere_; }
    double takingMs() const { return takingMs_; }

private:
    long decodedHere_ = 0;
    double takingMs_ = 0;
};

}  // namespace web
