// The .inl's include counts as this file's own: refused.
#include "scenes/busstop/Tasks.inl"
int allTasks() { return tasks(); }
