#include "jpeg_decoding.h"

#include "utf8_path.h"

#include <csetjmp>

#include <jpeglib.h>
// jerror.h after jpeglib.h, whose types its macros use
#include <jerror.h>

namespace vorla {

// libjpeg reports a fatal error by calling error_exit, which must not return: it jumps back to the call that
// started the step, whose frame holds only plain data, so the jump skips no destructor.
struct JpegRows::State {
    std::FILE* file = nullptr;
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
    bool created = false;
    bool started = false;

    ~State() {
        if (created) {
            jpeg_destroy_decompress(&info);
        }
        if (file) {
            std::fclose(file);
        }
    }
};

namespace {

using State = JpegRows::State;

[[noreturn]] void jumpOnError(j_common_ptr info) {
    auto* state = static_cast<State*>(info->client_data);
    info->err->format_message(info, state->message);
    std::longjmp(state->jump, 1);
}

// Warnings (data that ends early, a damaged segment) are passed: libjpeg decodes what it can.
void dropMessage(j_common_ptr) {}

// libjpeg's errors jump back to the step under way, its warnings are passed.
void handleErrors(State& state) {
    state.info.err = jpeg_std_error(&state.errors);
    state.errors.error_exit = jumpOnError;
    state.errors.output_message = dropMessage;
    state.info.client_data = &state;
}

// Runs one libjpeg step; false when libjpeg gave up on the data.
template <typename Step> bool guarded(State& state, Step step) {
    if (setjmp(state.jump)) {
        return false;
    }
    step(state);
    return true;
}

// Grey and colour in 8 bits: what libjpeg turns into grey or RGB rows without a colour transform of its own.
bool isGreyOrColour(const jpeg_decompress_struct& info) {
    if (info.data_precision != 8) {
        return false;
    }
    if (info.num_components == 1) {
        return info.jpeg_color_space == JCS_GRAYSCALE;
    }
    return info.num_components == 3 && (info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB);
}

} // namespace

std::optional<std::pair<int, int>> ReadJpegSize(std::string_view bytes) {
    if (bytes.empty())
        return std::nullopt;
    State state;
    handleErrors(state);
    const bool read = guarded(state, [bytes](State& s) {
        jpeg_create_decompress(&s.info);
        s.created = true;
        jpeg_mem_src(&s.info, reinterpret_cast<const unsigned char*>(bytes.data()),
                     static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&s.info, TRUE);
    });
    if (!read || state.info.image_width == 0 || state.info.image_height == 0)
        return std::nullopt;
    return std::pair<int, int>(static_cast<int>(state.info.image_width), static_cast<int>(state.info.image_height));
}

JpegRows::JpegRows(std::unique_ptr<State> state) : m_state(std::move(state)) {}

JpegRows::~JpegRows() = default;

std::unique_ptr<JpegRows> JpegRows::Open(const std::string& path) {
    auto state = std::make_unique<State>();
    state->file = std::fopen(pathFromUtf8(path).c_str(), "rb");
    if (!state->file) {
        return nullptr;
    }
    handleErrors(*state);
    const bool read = guarded(*state, [](State& s) {
        jpeg_create_decompress(&s.info);
        s.created = true;
        jpeg_stdio_src(&s.info, s.file);
        jpeg_read_header(&s.info, TRUE);
    });
    if (!read || !isGreyOrColour(state->info)) {
        return nullptr;
    }
    state->info.out_color_space = state->info.num_components == 1 ? JCS_GRAYSCALE : JCS_RGB;
    return std::unique_ptr<JpegRows>(new JpegRows(std::move(state)));
}

int JpegRows::width() const {
    return static_cast<int>(m_state->info.image_width);
}

int JpegRows::height() const {
    return static_cast<int>(m_state->info.image_height);
}

int JpegRows::bands() const {
    return m_state->info.num_components;
}

void JpegRows::readRows(unsigned char* const* rows, int count) {
    State& state = *m_state;
    const bool read = guarded(state, [rows, count](State& s) {
        if (!s.started) {
            jpeg_start_decompress(&s.info);
            s.started = true;
        }
        for (int done = 0; done < count;) {
            const JDIMENSION got = jpeg_read_scanlines(&s.info, const_cast<JSAMPARRAY>(rows + done),
                                                       static_cast<JDIMENSION>(count - done));
            if (got == 0) {
                ERREXIT(&s.info, JERR_INPUT_EOF); // asked past the last row
            }
            done += static_cast<int>(got);
        }
    });
    if (!read) {
        throw JpegDecodeError(state.message);
    }
}

} // namespace vorla
