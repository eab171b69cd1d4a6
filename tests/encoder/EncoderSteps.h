// The encoder's steps and state, opened to its tests (and to the benchmark's
// check of its first segment): the same object, with the pipeline's own
// members public.
#pragma once

#include "encoder/QRcodeEncoder.h"

struct CQRcodeEncoderSteps : CQRcodeEncoder {
    using CQRcodeEncoder::m_bitCount;
    using CQRcodeEncoder::m_codewords;
    using CQRcodeEncoder::m_data;
    using CQRcodeEncoder::m_modules;
    using CQRcodeEncoder::m_totalCodewords;
    using CQRcodeEncoder::m_work;

    using CQRcodeEncoder::AppendBits;
    using CQRcodeEncoder::AppendSegment;
    using CQRcodeEncoder::AppendTerminatorAndPad;
    using CQRcodeEncoder::ApplyMask;
    using CQRcodeEncoder::BuildMatrix;
    using CQRcodeEncoder::ChooseMask;
    using CQRcodeEncoder::ChooseMode;
    using CQRcodeEncoder::ComputeEcc;
    using CQRcodeEncoder::CountRun;
    using CQRcodeEncoder::EncodeBitStream;
    using CQRcodeEncoder::FinishMatrix;
    using CQRcodeEncoder::InterleaveCodewords;
    using CQRcodeEncoder::IsDark;
    using CQRcodeEncoder::MaskPenalties;
    using CQRcodeEncoder::Penalty;
    using CQRcodeEncoder::PlaceAlignment;
    using CQRcodeEncoder::PlaceCodewords;
    using CQRcodeEncoder::PlaceFinder;
    using CQRcodeEncoder::PlaceFormatInfo;
    using CQRcodeEncoder::PlaceFunctionPatterns;
    using CQRcodeEncoder::PlaceVersionInfo;
    using CQRcodeEncoder::SegmentEnd;
    using CQRcodeEncoder::SelectVersion;
};
static_assert(sizeof(CQRcodeEncoderSteps) == sizeof(CQRcodeEncoder));
