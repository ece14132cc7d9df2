# Read by ctest after the test programs' lists: the longest tests start
# first, so that none of them begins near the end of a parallel run and
# keeps it going alone. A clean clone has no timings of an earlier run,
# which ctest would order by otherwise. The costs are seconds measured on
# a busy machine; a name no longer there is passed over.
foreach(test_cost IN ITEMS
    "Program.SigtermInTheMiddleOfAnOrderFileEndsItBetweenOrders=31"
    "Program.SigtermDuringASlowTransferEndsItWithinSeconds=38"
    "Program.AStartRightAfterACopyWasEndedConnectsAndRuns=21"
    "NaPulpicie.WindowsOpenedWhollyOverTheMainWindowArePaintedFromTheirFirstFrame=43"
    "NaPulpicie.AfterAQuestionOrAMessageTheKeysGoBackToTheWindowItWasAskedOver=31"
    "NaPulpicie.SigtermEndsTheProgramWhateverMenuOrWindowIsOpen=31"
    "NaPulpicie.TheTrayMenuRunsTheItemUnderThePointerAndTheIconAnswersAfterAShowAndHide=28"
    "NaPulpicie.AfterAnUnattendedStartTheWindowGoesBehindTheTrayThatComesLater=24"
    "NaPulpicie.AKeyHeldSinceBeforeTheTrayMenuOpenedNeitherRunsNorClosesIt=15"
    "NaPulpicie.F1InTheLogInWindowListsItsCommandsPaintedAndTakesTheKeys=11"
    "NaPulpicie.ACancelAtTheLogInIsNoFailedLogIn=11"
    "ZmianyStruktury73Kopie.TwoCopiesStartedTogetherOnAFreshDatabaseBothConnect=48"
    "ZmianyStruktury73NaSerwerze.SavesAtRandomMomentsAcrossABringUpAllReachTheExport=20"
    "ZmianyStruktury73Kopie.ACopyThatFindsTheRecordTableMadeByAnotherWhileItWaitedConnects=10"
    "ZmianyStruktury73NaSerwerze.AStandbyOfAnOldOrCurrentDatabaseIsConnectedToAndRead=21"
    "ZmianyStruktury73NaSerwerze.AStandbyOfADatabaseWithChangesToMakeRefusesTheConnectionSayingWhy=16"
    "ZmianyStruktury73NaSerwerze.AStructureChangeWaitsForItsTableAMomentAtATimeAndReadersGetThrough=12"
    "StrefaZWierszaPolecen.TheZoneSetOnTheServersCommandLineIsFixedHoweverItWasGiven=26"
    "StrefaZWierszaPolecen.ADatabaseHoldingAZoneKeepsItAndIsToldWhereTheServerAppliesAnotherOrThatCannotBeTold=14"
    "StrefaZWierszaPolecen.TheZoneIsLearntFromTheServerOrRefusedSayingWhyItCannotBe=15"
    "StrefaZWierszaPolecen.TheZoneFixedIsTheOneTheServerAppliesWhateverItsFilesSayNow=16"
    "StrefaZWierszaPolecen.EveryZoneAClientBringsLeavesTheServersZone=8"
    "ZatwierdzenieWAwarii.ASaveLostInACrashIsNotToldStoredByItsIdGivenAgain=41"
    "PolaczenieZSerweremZapasowym.ASaveOnAStandbyGets1014WithTheReasonAndAfterThePromotionOnANewConnectionIsStored=15"
    "WymianaNaSerwerzeZapasowym.WaitsForAPrimarySayingWhyOnceAndFollowsThePromotion=18"
    "WymianaPoUtracieBazy.TheExportAloneConnectsAgainAfterItsSessionIsLost=40"
    "Program.WithTheImportOffTheExportConnectsAgainAfterTheServerRestarts=30"
    "Dostawa.AnAnswerTheServerRefusesIsToldOnceAndHoldsBackNoOther=40"
    "AwarieImportu.AProgramKilledAroundAnAnswerSendsItOnceAndLosesNone=37"
    "AwarieImportu.AProgramKilledAtAnyStepOfAnImportLosesNothingAndAnswersNothing=16"
    "AwarieImportu.AProgramKilledWhileAnArchiveIsUnpackedReadsItsFilesOnce=16"
    "AwarieImportu.AFetchCutByTheFtpServerLosesNoFileAndTheNextRunFetchesTheRest=11"
    "AwarieImportu.AStopRequestAtAnyMomentOfAFetchLosesNothing=11"
    "DwieKopie.TwoCopiesImportingOneFileAtOnceStoreEveryOrderOnce=25"
    "Cykl.AProductTakenOutOfAPromotionIsToldItsEndOnce=28"
    "Cykl.WithTheRunningPromotionsAlwaysSentAProductToldAnEndCarriesThemToo=29"
    "Cykl.APairOfAPromotionThatIsOverLeavesTheStateAndOneExtendedAfterIsKeptAgain=12"
    "RejestracjaUrzadzen.TheSchedulesSecondPageKeepsTheMargins=30"
    "RejestracjaUrzadzen.AListsLongNamesWrapInsideTheirRowsAndItsAmountsKeepOffTheTablesEdge=16"
    "RejestracjaUrzadzen.TheSchedulePrintsThroughThePrintSettingsWithTheShippedTemplate=13"
    "RejestracjaUrzadzen.AListPrintsThroughThePrintSettingsWithTheShippedTemplate=11"
    "FormularzWzorca.ProductsAreAddedThroughTheChooserWithTheirRules=19"
    "FormularzWzorca.ACartonsContentIsCopiedSizeBySizeFromAnotherCarton=12"
    "FtpClientRealTime.TimeOutsCountRealSecondsUnderAFastClock=20"
    "GranicaWyscig.NoCommittedChangeIsPassedByEveryReadWhateverTheWritersTiming=10")
  string(REPLACE "=" ";" pair "${test_cost}")
  list(GET pair 0 test_name)
  list(GET pair 1 cost)
  set_tests_properties("${test_name}" PROPERTIES COST "${cost}")
endforeach()
