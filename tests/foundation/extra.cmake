# giflib serves only as a second opinion on real files in the GIF tests; the
# product decodes with its own code.
if(TARGET test_foundation)
  find_package(GIF REQUIRED)
  target_link_libraries(test_foundation PRIVATE GIF::GIF)
endif()
