# pelqa_embed_resources(<target> <folder>)
#
# Makes a static library <target> that holds every PNG of <folder> as the
# file's own (compressed) bytes, found at run time by the file name without
# extension through findResource (toolkit/Resources.h). Link it after
# pelqa_toolkit, and only one such library into a binary.
set(PELQA_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResourcesGenerate.cmake)

function(pelqa_embed_resources target folder)
  file(GLOB pngs CONFIGURE_DEPENDS ${folder}/*.png)
  list(SORT pngs)
  set(output ${CMAKE_CURRENT_BINARY_DIR}/${target}_data.cpp)
  # A list cannot cross the command line intact: join it with "|".
  string(REPLACE ";" "|" inputs "${pngs}")
  add_custom_command(OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${output} -DINPUTS=${inputs} -P ${PELQA_EMBED_SCRIPT}
    DEPENDS ${pngs} ${PELQA_EMBED_SCRIPT}
    COMMENT "Embedding resources of ${folder}"
    VERBATIM)
  add_library(${target} STATIC ${output})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
endfunction()
