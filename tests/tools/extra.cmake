# The tool tests call the generator's, the plate exporter's and the tables' libraries (the
# check is the records library's) and run the programs, the viewer too for its command line.
if(TARGET test_tools)
  target_link_libraries(test_tools PRIVATE sample_generator sample_fingerprint plate_export record_tables)
  add_dependencies(test_tools drelmiks drelmiks-sample drelmiks-check drelmiks-plate drelmiks-table sample-data)
endif()
