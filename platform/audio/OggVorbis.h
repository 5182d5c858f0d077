#pragma once
// Ogg Vorbis sound files, through libvorbisfile: the game's sounds ship in this form. An
// effect is decoded whole once; music is read as a stream, a block at a time, while it
// plays. Only 48 kHz files in one or two channels are taken (mono is spread to both).
// A damaged stretch inside a file (a page lost or corrupt) is heard as silence of its
// length, so everything after it keeps its place in time; the caller is told once.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/Audio.h"

namespace engine {

struct VorbisInfo {
    int64_t frames = 0;
    int channels = 0;
    int sampleRate = 0;
};

// Reads the headers and the length of PATH; false with ERROR naming PATH and what is wrong.
bool probeVorbis(const std::string& path, VorbisInfo& info, std::string& error);

// Decodes PATH whole into CLIP's samples and length. False with ERROR when it cannot be
// read at all; true with DAMAGE set (and the damaged stretches silent) when parts of it
// could not be decoded.
bool decodeVorbis(const std::string& path, AudioClip& clip, std::string& error, std::string& damage);

// A stream over PATH, or null with ERROR.
std::unique_ptr<AudioStream> openVorbis(const std::string& path, std::string& error);

}  // namespace engine
