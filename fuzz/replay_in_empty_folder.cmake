# Runs a replayer over its saved cases and its corpus in an empty folder of its
# own, and fails when it leaves anything there: a fuzz target writes only into
# a temporary folder of its own, never into whatever folder it was started in
# (the repository, when the fuzz script runs it).
#   cmake -Dreplayer=<program> -Dcases=<folder> -Dcorpus=<folder> -Dfolder=<scratch> -P replay_in_empty_folder.cmake
file(REMOVE_RECURSE ${folder})
file(MAKE_DIRECTORY ${folder})
execute_process(COMMAND ${replayer} ${cases} ${corpus} WORKING_DIRECTORY ${folder} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${replayer} failed: ${rc}")
endif()
file(GLOB left LIST_DIRECTORIES true ${folder}/* ${folder}/.*)
if(left)
  message(FATAL_ERROR "${replayer} wrote into the folder it was started in: ${left}")
endif()
