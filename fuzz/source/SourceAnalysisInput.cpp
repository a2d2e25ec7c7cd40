// Feeds arbitrary bytes to the AVI analysis as if they were a file. Besides the sanitizers'
// checks, an accepted file must give properties that the rest of the program can rely on.

#include "FuzzInputs.h"
#include "source/DataPanelTexts.h"
#include "source/SourceAnalysis.h"

#include <span>

void ombrel::fuzz::analyseAviInput(const std::uint8_t* data, std::size_t size) {
    const MemoryByteSource bytes(std::span<const std::uint8_t>(data, size));
    const SourceAnalysis analysis = analyseAvi(bytes, QStringLiteral("fuzz.avi"));
    if (!analysis.accepted()) {
        require(!analysis.refusal().text.isEmpty());
        return;
    }
    const SourceProperties& source = analysis.properties();
    require(source.fileSize == size);
    require(source.microSecondsPerFrame > 0 && source.frameRate > 0);
    require(source.runningTime > 0);
    require(!source.codecName.isEmpty());
    require(!source.hasSecondAudio() || source.hasFirstAudio());
    for (const auto* audio : {&source.firstAudio, &source.secondAudio}) {
        require(!*audio || (!(*audio)->formatWord.isEmpty() && (*audio)->sizeMB >= 0));
    }
    const DataPanelTexts texts = dataPanelTexts(source, NumberFormat::c());
    require(!texts.fps.isEmpty() && texts.time.size() >= 8);
    require(texts.audio.size() == std::size_t(source.hasFirstAudio()) + source.hasSecondAudio());
}
