# Read by ctest after the test programs' tests are discovered: the tests that take longest, with
# about the seconds each takes under the sanitizers. ctest -j starts the costliest first, so on a
# fresh build (no timings from an earlier run) a long test does not start last and hold the run
# open on its own. Rough figures are enough: only the order matters. A name that is not in this
# build (a program not built, a test renamed) is passed over by ctest.
set(KODRIN_TEST_COSTS
  ReadBatchOrder.ResultsDoNotDependOnWhatWasReadBefore 480
  FalseReadTest.NoLinearOrQrResultThatIsNotInTheImage 220
  QrZbarComparisonTest.DegradedPeerSymbolsSideBySide 125
  AztecSweepTest.DegradedPeerSymbols 115
  FuzzCorpus.fuzz_reader 107
  DataMatrixPeerTest.DegradedImagesReadSideBySideWithDmtxread 106
  MultiPage.ReadsAtLeastWhatZbarReadsAndNothingWrong 100
  LinearZbarComparisonTest.ReadRatesAndFalseReads 95
  PDF417ReaderPeer.Rotations 94
  AztecReaderTest.RotationEvery15Degrees 89
  PDF417ReaderPeer.NothingReadFromOtherSymbologiesInAnyMode 76
  DmtxSideBySideTest.FalseReadSetGivesNoOtherDataMatrix 72
  DmtxSideBySideTest.EveryCellReadsAtLeastAsManyAsDmtxreadAndNothingWrong 69
  MaxiCodeFalseReadTest.NothingButTheMaxiCodeSymbolsOwnText 66
  PDF417ReaderPeer.DegradedImages 63
  AztecReaderTest.Degraded 61
  WriteDefaults.EveryWritableFormatIsReadOffAGreyPageByUsAndZbar 58
  DataMatrixPeerTest.SymbolsDrawnWithoutAQuietZoneRead 55
  RSSReaderTest.ExpandedFromZintEveryMethodAndStacking 53
  AztecFalseReadTest.NothingButTheAztecSymbolsOwnText 49
  ImageInput.DecodingStopsAtTheDeadlineInEveryDecoder 49
  FuzzCorpus.fuzz_qr_reader 47
  RSSSweepTest.DegradedPeerSymbolsSideBySideWithZbar 45
  AztecReaderTest.BwipJsSymbolsOfEverySize 43
  LinearSideBySideTest.EveryLinearSymbologyUnderEveryDegradation 42
  QRCodeReaderPeerTest.DegradedRenderingsOfPeerSymbols 42
  FuzzCorpus.fuzz_pdf417_reader 41
  ImageInput.TiffStripsTallerThanABandAreReadRowByRow 37
  ImageInput.LosslessTypesGiveTheExactGreyValues 30
  DataMatrixPeerTest.EveryPeerSizeAndEncodationReadsExactlyPureAndGeneral 30)

list(LENGTH KODRIN_TEST_COSTS kodrin_cost_entries)
math(EXPR kodrin_cost_last "${kodrin_cost_entries} - 1")
foreach(i RANGE 0 ${kodrin_cost_last} 2)
  math(EXPR j "${i} + 1")
  list(GET KODRIN_TEST_COSTS ${i} kodrin_cost_test)
  list(GET KODRIN_TEST_COSTS ${j} kodrin_cost_seconds)
  set_tests_properties(${kodrin_cost_test} PROPERTIES COST ${kodrin_cost_seconds})
endforeach()
