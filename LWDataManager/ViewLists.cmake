# The view-definition lists: included by this folder's CMakeLists.txt after the LWDataManager
# target exists.
target_sources(LWDataManager PRIVATE
  ${CMAKE_CURRENT_LIST_DIR}/ViewLists.h ${CMAKE_CURRENT_LIST_DIR}/ViewLists.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ListStore.h ${CMAKE_CURRENT_LIST_DIR}/ListStore.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cViewData.h ${CMAKE_CURRENT_LIST_DIR}/cViewData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/cRecordView.h ${CMAKE_CURRENT_LIST_DIR}/cRecordView.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ViewListDefaults.h
  ${CMAKE_CURRENT_LIST_DIR}/DefaultViewTables.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DefaultViewColumns.cpp
  ${CMAKE_CURRENT_LIST_DIR}/DefaultRecordViews.cpp
)

lw_add_test(viewlists_tests
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/tests/ListRows.h ${CMAKE_CURRENT_LIST_DIR}/tests/ListRows.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ViewListsTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/RecordViewTreeTest.cpp
    ${CMAKE_CURRENT_LIST_DIR}/tests/ViewListsDatabaseTest.cpp
  LIBS LWDataManager)
